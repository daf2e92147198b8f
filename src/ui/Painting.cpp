#include "ui/Painting.h"

#include <QLine>
#include <QPen>
#include <type_traits>
#include <vector>

#include "ui/Fields.h"

namespace quenlo::ui {
namespace {

QColor Colour(const Ink& ink, const QPalette& palette) {
    switch (ink.From) {
        case Ink::System::WindowText:
            return palette.color(QPalette::WindowText);
        case Ink::System::WindowFace:
            return palette.color(QPalette::Window);
        case Ink::System::None:
            break;
    }
    return ToQColor(ink.Colour);
}

Qt::PenStyle PenStyle(Stroke stroke) {
    switch (stroke) {
        case Stroke::Dotted:
            return Qt::DotLine;
        case Stroke::Dashed:
            return Qt::DashLine;
        case Stroke::Solid:
            break;
    }
    return Qt::SolidLine;
}

Qt::Alignment Alignment(Align align) {
    switch (align) {
        case Align::Right:
            return Qt::AlignRight;
        case Align::Centre:
            return Qt::AlignHCenter;
        case Align::Left:
            break;
    }
    return Qt::AlignLeft;
}

}  // namespace

void PaintPicture(QPainter& painter, const QPalette& palette, const Picture& picture) {
    for (const PictureStep& step : picture) {
        std::visit(
            [&](const auto& s) {
                using Step = std::decay_t<decltype(s)>;
                if constexpr (std::is_same_v<Step, FillBox>) {
                    painter.fillRect(ToQRect(s.At), Colour(s.Colour, palette));
                } else if constexpr (std::is_same_v<Step, OutlineBox>) {
                    // A cosmetic pen's rectangle covers one pixel more than its size each way.
                    painter.setPen(Colour(s.Colour, palette));
                    painter.setBrush(Qt::NoBrush);
                    painter.drawRect(s.At.Left, s.At.Top, s.At.Width - 1, s.At.Height - 1);
                } else if constexpr (std::is_same_v<Step, LineSet>) {
                    painter.setPen(QPen(Colour(s.Colour, palette), 1, PenStyle(s.Style)));
                    std::vector<QLine> lines;
                    lines.reserve(s.Lines.size());
                    for (const PlotLine& l : s.Lines) lines.emplace_back(l.X1, l.Y1, l.X2, l.Y2);
                    painter.drawLines(lines.data(), static_cast<int>(lines.size()));
                } else if constexpr (std::is_same_v<Step, TextBox>) {
                    painter.setPen(Colour(s.Colour, palette));
                    painter.drawText(ToQRect(s.At), Alignment(s.Alignment) | Qt::AlignVCenter,
                                     QString::fromStdString(s.Text));
                } else {
                    if (s.At)
                        painter.setClipRect(ToQRect(*s.At));
                    else
                        painter.setClipping(false);
                }
            },
            step);
    }
}

}  // namespace quenlo::ui
