// "Save files" (TSaveFilesDialog1): which result files an analysis launch asks names for.
#pragma once

#include <QDialog>
#include <QList>

class QCheckBox;

namespace kv::frontend {

// Check boxes and "OK"; the ticks stay between showings. The front-end enables the boxes its
// current method offers; a launch asks a name for each box that is ticked (and enabled, where
// the front-end says so).
class SaveFilesDialog final : public QDialog {
  Q_OBJECT
 public:
  struct Box {
    const char* objectName;
    const char* caption;
    bool ticked;
  };
  SaveFilesDialog(std::initializer_list<Box> boxes, QWidget* parent = nullptr);

  QCheckBox* box(const char* objectName) const;
  bool ticked(const char* objectName) const;
  bool tickedAndEnabled(const char* objectName) const;
  void setBoxEnabled(const char* objectName, bool enabled);

 private:
  QList<QCheckBox*> boxes_;
};

}  // namespace kv::frontend
