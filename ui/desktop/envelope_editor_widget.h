// CEnvelopeEditor on screen: paints an EnvelopeEditorModel and forwards the mouse to it.
// Its client area is exactly 207 x 110 logical pixels at every screen scale, so the model's
// inner rectangle is (6, 6, 201, 104) and a patch sounds the same everywhere.
#pragma once

#include <QWidget>

#include "ui/model/envelope_editor_model.h"

namespace plim {

class CEnvelopeEditor : public QWidget {
  Q_OBJECT
 public:
  CEnvelopeEditor(EnvelopeEditorModel& model, QWidget* parent = nullptr);
  EnvelopeEditorModel& model() { return model_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  EnvelopeEditorModel& model_;
};

}  // namespace plim
