// The main window's status panels: text panels of set widths, side by side from the left edge.
#include "status_panels.h"

#include <QLabel>
#include <algorithm>

namespace kv::frontend {

// Lays out a row of framed labels inside one widget. The constructor creates the labels with width
// 0, and setPanelWidth and each resize both end in placePanels, which works out every position
// again from the stored widths, so no x value is kept between calls.
StatusPanels::StatusPanels(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("StatusPanels"));
  for (int k = 0; k < kPanels; ++k) {
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("StatusPanel%1").arg(k));
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    panels_[static_cast<std::size_t>(k)] = label;
  }
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void StatusPanels::setPanelWidth(int index, int width) {
  widths_.at(static_cast<std::size_t>(index)) = std::max(width, 0);
  placePanels();
}

void StatusPanels::setText(int index, const QString& text) { panel(index)->setText(text); }

QSize StatusPanels::sizeHint() const { return {0, panels_[0]->sizeHint().height()}; }
QSize StatusPanels::minimumSizeHint() const { return sizeHint(); }

void StatusPanels::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placePanels();
}

void StatusPanels::placePanels() {
  const int h = height() > 0 ? height() : sizeHint().height();
  int x = 0;
  for (int k = 0; k < kPanels; ++k) {
    int w = widths_[static_cast<std::size_t>(k)];
    // With widths 100, 50 and 0 in a strip of 400 pixels, x is 154 here and the last panel gets
    // 246. Once x passes the strip's end the difference is negative and the set width holds.
    if (k == kPanels - 1) w = std::max(w, width() - x);
    QLabel* label = panels_[static_cast<std::size_t>(k)];
    label->setGeometry(x, 0, w, h);
    label->setVisible(w > 0);
    x += w > 0 ? w + kGap : 0;
  }
}

}  // namespace kv::frontend
