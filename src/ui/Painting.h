// A core picture painted with QPainter: the system's colours from the widget's palette.
#pragma once

#include <QPainter>
#include <QPalette>

#include "forms/Picture.h"

namespace quenlo::ui {

void PaintPicture(QPainter& painter, const QPalette& palette, const Picture& picture);

}  // namespace quenlo::ui
