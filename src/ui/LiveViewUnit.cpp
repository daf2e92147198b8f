#include "ui/LiveViewUnit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QShortcut>

#include "platform/Clock.h"
#include "ui/Fields.h"

namespace quenlo::ui {
namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

TValueTable::TValueTable(const LiveViewData& view, const ProgramState& state, QWidget* parent)
    : QWidget(parent), view_(view), state_(state) {}

std::vector<TableRow> TValueTable::Rows() const {
    return ValueTable(view_, state_.Channels, state_.DecimalSeparator);
}

void TValueTable::paintEvent(QPaintEvent*) {
    using namespace liveview;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(ToQRect(LatestLabel), Qt::AlignLeft | Qt::AlignVCenter,
                     Text(LatestRecordText(view_)));
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    for (int column = 0; column < 4; ++column)
        painter.drawText(ToQRect(Figure(0, column)), right, FigureHeadings[column]);
    const std::vector<TableRow> rows = Rows();
    for (int c = 0; c < ChannelCount; ++c) {
        painter.fillRect(ToQRect(Swatch(c)), ToQColor(TraceColours[c]));
        painter.drawText(ToQRect(Heading(c + 1)), Qt::AlignLeft | Qt::AlignVCenter,
                         Text(rows[c].Heading));
        for (int column = 0; column < 4; ++column)
            painter.drawText(ToQRect(Figure(c + 1, column)), right, Text(rows[c].Figures[column]));
    }
}

TTrendPlot::TTrendPlot(const LiveViewData& view, const ProgramState& state,
                       LiveViewChoices& choices, QWidget* parent)
    : QWidget(parent), view_(view), state_(state), choices_(choices) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);  // the paint fills it all
}

void TTrendPlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const PlotPicture picture =
        DrawPlot(view_, choices_.Ticked, choices_.CurrentSpan(), choices_.Scale, width(),
                 PlotHeight(), choices_.Cursor, state_.DecimalSeparator);
    const QRect area = ToQRect(picture.Area);
    painter.fillRect(area, Qt::white);
    painter.setPen(QColor(220, 220, 220));
    for (const AxisLabel& label : picture.ValueLabels)
        painter.drawLine(area.left(), label.Position, area.right(), label.Position);
    for (const AxisLabel& label : picture.TimeLabels)
        painter.drawLine(label.Position, area.top(), label.Position, area.bottom());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(area.adjusted(-1, -1, 0, 0));
    for (const AxisLabel& label : picture.ValueLabels)
        painter.drawText(QRect(0, label.Position - 8, area.left() - 4, 16),
                         Qt::AlignRight | Qt::AlignVCenter, Text(label.Text));
    for (const AxisLabel& label : picture.TimeLabels)
        painter.drawText(QRect(label.Position - 40, area.bottom() + 2, 80, 14), Qt::AlignCenter,
                         Text(label.Text));
    painter.setClipRect(area);
    for (const PlotTrace& trace : picture.Traces) {
        painter.setPen(ToQColor(trace.Colour));
        std::vector<QLine> lines;
        lines.reserve(trace.Lines.size());
        for (const PlotLine& l : trace.Lines) lines.emplace_back(l.X1, l.Y1, l.X2, l.Y2);
        painter.drawLines(lines.data(), static_cast<int>(lines.size()));
    }
    if (picture.CursorX) {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.drawLine(*picture.CursorX, area.top(), *picture.CursorX, area.bottom());
    }
    painter.setClipping(false);
    painter.setPen(palette().color(QPalette::WindowText));
    const std::string readout =
        CursorReadout(view_, state_.Channels, choices_.Ticked, choices_.CurrentSpan(), width(),
                      PlotHeight(), choices_.Cursor, state_.DecimalSeparator);
    painter.drawText(QRect(0, PlotHeight() + 4, width(), liveview::Readout.Height),
                     Qt::AlignLeft | Qt::AlignVCenter, Text(readout));
}

void TTrendPlot::mouseMoveEvent(QMouseEvent* event) {
    const Rect area = liveview::PlotArea(width(), PlotHeight());
    const int column = event->position().toPoint().x() - area.Left;
    if (column < 0 || column >= area.Width) return;
    choices_.Cursor = column;
    update();
}

void TTrendPlot::keyPressEvent(QKeyEvent* event) {
    const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    if (!step) {
        QWidget::keyPressEvent(event);
        return;
    }
    choices_.Cursor = StepCursor(choices_.Cursor, step, width(), PlotHeight());
    update();
}

TLiveViewForm::TLiveViewForm(LiveViewData& view, const ProgramState& state, QWidget* parent)
    : QWidget(parent, Qt::Window), view_(view) {
    using namespace liveview;
    setWindowTitle(LiveViewTitle);
    setFont(WindowFont());
    resize(ClientWidth, ClientHeight);

    Table = new TValueTable(view, state, this);
    Table->setGeometry(0, 0, TableWidth + 8, RowTop(ChannelCount + 1));
    for (int c = 0; c < ChannelCount; ++c) {
        TraceBoxes[c] = new QCheckBox(this);
        TraceBoxes[c]->setGeometry(ToQRect(CheckBox(c)));
        TraceBoxes[c]->setChecked(Choices.Ticked[c]);
        connect(TraceBoxes[c], &QCheckBox::toggled, this, [this, c](bool ticked) {
            Choices.SetTicked(c, ticked);
            Plot->update();
        });
    }
    SpanLabel = new QLabel(SpanCaption, this);
    SpanLabel->setGeometry(ToQRect(liveview::SpanLabel));
    SpanChooser = new QComboBox(this);
    SpanChooser->setGeometry(liveview::SpanChooser.Left, liveview::SpanChooser.Top,
                             liveview::SpanChooser.Width, 22);
    for (const PlotSpan& span : PlotSpans) SpanChooser->addItem(span.Caption);
    SpanChooser->setCurrentIndex(Choices.Span);
    SpanLabel->setBuddy(SpanChooser);
    connect(SpanChooser, &QComboBox::currentIndexChanged, this, [this](int span) {
        Choices.ChooseSpan(span);
        Plot->update();
    });
    ResetButton = new QPushButton(ResetCaption, this);
    ResetButton->setGeometry(ToQRect(liveview::ResetButton));
    connect(ResetButton, &QPushButton::clicked, this, [this] {
        view_.ResetFigures();
        Table->update();
    });
    HoldScaleBox = new QCheckBox(HoldScaleCaption, this);
    HoldScaleBox->setGeometry(ToQRect(liveview::HoldScaleBox));
    connect(HoldScaleBox, &QCheckBox::toggled, this, [this](bool hold) {
        Choices.Scale.Hold = hold;
        Plot->update();
    });
    Plot = new TTrendPlot(view, state, Choices, this);
    auto* copy = new QShortcut(QKeySequence::Copy, this);
    connect(copy, &QShortcut::activated, this, &TLiveViewForm::CopyTable);
}

void TLiveViewForm::ShowAndRaise() {
    show();
    raise();
    activateWindow();
    Refresh(true);
}

void TLiveViewForm::Refresh(bool now) {
    if (!isVisible() || !pace_.Due(SystemClock().GetTickCount(), view_.Version(), now)) return;
    Table->update();
    Plot->update();
}

void TLiveViewForm::CopyTable() {
    QApplication::clipboard()->setText(Text(TableCopyText(Table->Rows())));
}

void TLiveViewForm::resizeEvent(QResizeEvent* event) {
    const Rect plot = liveview::Plot;
    Plot->setGeometry(plot.Left, plot.Top, std::max(width() - 2 * plot.Left, 100),
                      std::max(height() - plot.Top - 8, 80));
    QWidget::resizeEvent(event);
}

}  // namespace quenlo::ui
