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

void TTrendPlot::mouseMoveEvent(QMouseEvent* event) {
    if (display_.PlotPointed(event->position().toPoint().x(), width(), height()).Plot) update();
}

void TTrendPlot::keyPressEvent(QKeyEvent* event) {
    const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    if (!step) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (display_.CursorStepped(step, width(), height()).Plot) update();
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
