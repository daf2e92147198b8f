#include "ui/LiveViewUnit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QShortcut>

#include "ui/Fields.h"
#include "ui/Painting.h"

namespace quenlo::ui {

TValueTable::TValueTable(const LiveViewDisplay& display, QWidget* parent)
    : QWidget(parent), display_(display) {}

void TValueTable::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintPicture(painter, palette(), display_.TableToPaint());
}

TTrendPlot::TTrendPlot(LiveViewDisplay& display, QWidget* parent)
    : QWidget(parent), display_(display) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);  // the picture fills it all
}

void TTrendPlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintPicture(painter, palette(), display_.PlotToPaint(width(), height()));
}

void TTrendPlot::Repaint(LiveViewRepaint parts) {
    if (parts.Plot) update();
}

void TTrendPlot::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    Repaint(display_.DragStarted(event->position().toPoint().x(), width(), height()));
}

void TTrendPlot::mouseMoveEvent(QMouseEvent* event) {
    const int x = event->position().toPoint().x();
    if (event->buttons() & Qt::LeftButton)
        Repaint(display_.Dragged(x, width(), height()));
    else
        Repaint(display_.PlotPointed(x, width(), height()));
}

void TTrendPlot::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) Repaint(display_.DragEnded());
}

void TTrendPlot::wheelEvent(QWheelEvent* event) {
    // Some systems turn Shift with the wheel into a sideways turn.
    const QPoint angle = event->angleDelta();
    const int steps = (angle.y() != 0 ? angle.y() : angle.x()) / 120;
    const bool pan = event->modifiers() & Qt::ShiftModifier;
    Repaint(display_.WheelTurned(event->position().toPoint().x(), steps, pan, width(), height()));
    event->accept();
}

void TTrendPlot::keyPressEvent(QKeyEvent* event) {
    static const std::pair<int, PlotKey> Keys[] = {
        {Qt::Key_Left, PlotKey::Left},     {Qt::Key_Right, PlotKey::Right},
        {Qt::Key_PageUp, PlotKey::PageUp}, {Qt::Key_PageDown, PlotKey::PageDown},
        {Qt::Key_Plus, PlotKey::ZoomIn},   {Qt::Key_Equal, PlotKey::ZoomIn},
        {Qt::Key_Minus, PlotKey::ZoomOut}, {Qt::Key_Home, PlotKey::Home},
        {Qt::Key_End, PlotKey::End}};
    for (const auto& [qtKey, key] : Keys)
        if (event->key() == qtKey) return Repaint(display_.KeyPressed(key, width(), height()));
    QWidget::keyPressEvent(event);
}

TLiveViewForm::TLiveViewForm(ProgramSession& session, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), display_(session.LiveView()) {
    using namespace liveview;
    setWindowTitle(LiveViewTitle);
    setFont(WindowFont());
    resize(ClientWidth, ClientHeight);

    Table = new TValueTable(display_, this);
    Table->setGeometry(ToQRect(LiveViewDisplay::TableControl()));
    for (int c = 0; c < ChannelCount; ++c) {
        TraceBoxes[c] = new QCheckBox(this);
        TraceBoxes[c]->setGeometry(ToQRect(CheckBox(c)));
        TraceBoxes[c]->setChecked(display_.Choices().Ticked[c]);
        connect(TraceBoxes[c], &QCheckBox::toggled, this,
                [this, c](bool ticked) { Repaint(display_.TraceTicked(c, ticked)); });
    }
    SpanLabel = new QLabel(SpanCaption, this);
    SpanLabel->setGeometry(ToQRect(liveview::SpanLabel));
    SpanChooser = new QComboBox(this);
    SpanChooser->setGeometry(liveview::SpanChooser.Left, liveview::SpanChooser.Top,
                             liveview::SpanChooser.Width, 22);
    for (const PlotSpan& span : PlotSpans) SpanChooser->addItem(span.Caption);
    SpanChooser->setCurrentIndex(display_.Choices().Span);
    SpanLabel->setBuddy(SpanChooser);
    connect(SpanChooser, &QComboBox::currentIndexChanged, this,
            [this](int span) { Repaint(display_.SpanChosen(span)); });
    ResetButton = new QPushButton(ResetCaption, this);
    ResetButton->setGeometry(ToQRect(liveview::ResetButton));
    connect(ResetButton, &QPushButton::clicked, this, [this] { Repaint(display_.ResetClicked()); });
    HoldScaleBox = new QCheckBox(HoldScaleCaption, this);
    HoldScaleBox->setGeometry(ToQRect(liveview::HoldScaleBox));
    connect(HoldScaleBox, &QCheckBox::toggled, this,
            [this](bool hold) { Repaint(display_.HoldScaleClicked(hold)); });
    OverlayBox = new QCheckBox(OverlayCaption, this);
    OverlayBox->setGeometry(ToQRect(liveview::OverlayBox));
    connect(OverlayBox, &QCheckBox::toggled, this,
            [this](bool overlay) { Repaint(display_.OverlayClicked(overlay)); });
    FollowButton = new QPushButton(FollowCaption, this);
    FollowButton->setGeometry(ToQRect(liveview::FollowButton));
    connect(FollowButton, &QPushButton::clicked, this,
            [this] { Repaint(display_.FollowClicked()); });
    Plot = new TTrendPlot(display_, this);
    auto* copy = new QShortcut(QKeySequence::Copy, this);
    connect(copy, &QShortcut::activated, this, &TLiveViewForm::CopyTable);
    session_.Attach(*this);
}

TLiveViewForm::~TLiveViewForm() {
    session_.Detach(*this);
}

void TLiveViewForm::Repaint(LiveViewRepaint parts) {
    if (parts.Table) Table->update();
    if (parts.Plot) Plot->update();
}

void TLiveViewForm::CopyTable() {
    QApplication::clipboard()->setText(QString::fromStdString(display_.CopyText()));
}

void TLiveViewForm::resizeEvent(QResizeEvent* event) {
    Plot->setGeometry(ToQRect(LiveViewDisplay::PlotControl(width(), height())));
    QWidget::resizeEvent(event);
}

}  // namespace quenlo::ui
