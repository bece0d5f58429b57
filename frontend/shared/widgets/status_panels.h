// The main window's status panels: text panels of set widths, side by side from the left edge.
#pragma once

#include <QWidget>
#include <array>

class QLabel;

namespace kv::frontend {

// Panels keep their widths whatever the window's width: a wide panel pushes the ones after it
// out of sight instead of widening the window, which is how the front-ends hide a panel that does
// not apply (the standardization of a dissimilarity matrix). The last panel takes at least the
// rest of the strip.
class StatusPanels final : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kPanels = 3;
  static constexpr int kGap = 2;  // pixels between two panels

  explicit StatusPanels(QWidget* parent = nullptr);

  QLabel* panel(int index) const { return panels_.at(static_cast<std::size_t>(index)); }
  int panelWidth(int index) const { return widths_.at(static_cast<std::size_t>(index)); }
  void setPanelWidth(int index, int width);
  void setText(int index, const QString& text);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placePanels();
  std::array<QLabel*, kPanels> panels_{};
  std::array<int, kPanels> widths_{};
};

}  // namespace kv::frontend
