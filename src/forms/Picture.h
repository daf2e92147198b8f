// A picture for a front-end to paint, as data: filled and outlined rectangles, sets of lines,
// one-line texts and the clipping between them, in the order they are painted, in pixels of the
// control they are painted into. The painters differ only in how they draw each step.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "forms/Look.h"

namespace quenlo {

// A colour of a picture: its own, or one of the system's that the painter looks up, so that the
// window follows the operator's colour scheme.
struct Ink {
    enum class System : uint8_t { None, WindowText, WindowFace };
    Rgb Colour{};
    System From = System::None;
    bool operator==(const Ink&) const = default;
};
inline constexpr Ink WindowTextInk{{}, Ink::System::WindowText};
inline constexpr Ink WindowFaceInk{{}, Ink::System::WindowFace};
constexpr Ink OwnInk(Rgb colour) {
    return {colour, Ink::System::None};
}

// A line from (X1, Y1) to (X2, Y2), both ends drawn.
struct PlotLine {
    int X1, Y1, X2, Y2;
    bool operator==(const PlotLine&) const = default;
};

struct FillBox {
    Rect At;
    Ink Colour;
    bool operator==(const FillBox&) const = default;
};
// A one-pixel frame along the inside of `At`.
struct OutlineBox {
    Rect At;
    Ink Colour;
    bool operator==(const OutlineBox&) const = default;
};
// Dotted: the cursor; dashed: a limit, which the eye must not take for a trace.
enum class Stroke : uint8_t { Solid, Dotted, Dashed };
struct LineSet {
    Ink Colour;
    Stroke Style = Stroke::Solid;
    std::vector<PlotLine> Lines;
    bool operator==(const LineSet&) const = default;
};
enum class Align : uint8_t { Left, Centre, Right };
// One line of text in the window's font, centred vertically in `At` and clipped to it, with no
// character taken as an accelerator.
struct TextBox {
    Rect At;
    std::string Text;
    Align Alignment = Align::Left;
    Ink Colour = WindowTextInk;
    bool operator==(const TextBox&) const = default;
};
// The steps after this one are clipped to `At`; without it, not at all.
struct ClipTo {
    std::optional<Rect> At;
    bool operator==(const ClipTo&) const = default;
};

using PictureStep = std::variant<FillBox, OutlineBox, LineSet, TextBox, ClipTo>;
using Picture = std::vector<PictureStep>;

}  // namespace quenlo
