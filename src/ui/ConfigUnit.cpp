#include "ui/ConfigUnit.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "acquisition/Channels.h"
#include "platform/Numbers.h"
#include "platform/Regional.h"
#include "ui/ChannelConfigFrameUnit.h"
#include "ui/Fields.h"

namespace quenlo::ui {
namespace {

constexpr int MinPosition = 1;
constexpr int MaxPosition = 3600;
constexpr int StartPosition = 1800;
constexpr int LabelHeight = 17;
constexpr int PanelHeight = 41;
constexpr int RowsTop = LabelHeight + PanelHeight;                                     // 58
constexpr int ClientHeight = RowsTop + ChannelCount * TChannelConfigFrame::RowHeight;  // 487

// A position in tenths of a second as seconds with one decimal.
QString TenthsText(int position) {
    return QString::number(position / 10) + QChar(DecimalSeparator) +
           QString::number(position % 10);
}

}  // namespace

TConfigForm::TConfigForm(Board& board, QWidget* parent)
    : QWidget(parent, Qt::Window), board_(board) {
    setWindowTitle("ConfigForm");
    setFont(WindowFont());
    setAutoFillBackground(true);

    Scroller = new QScrollArea(this);
    Scroller->setFrameShape(QFrame::NoFrame);
    Scroller->setFocusPolicy(Qt::NoFocus);  // the keyboard goes to the fields, the interval first
    Scroller->setWidgetResizable(true);
    Scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Scroller->verticalScrollBar()->setTracking(true);  // follows the thumb while it is dragged
    contents_ = new QWidget;
    Scroller->setWidget(contents_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Scroller);

    auto* rows = new QVBoxLayout(contents_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    Label1 = new QLabel("    Interval", contents_);
    Label1->setFixedHeight(LabelHeight);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    rows->addWidget(Label1);

    IntervalPanel = new QWidget(contents_);
    IntervalPanel->setFixedHeight(PanelHeight);
    rows->addWidget(IntervalPanel);
    // "180.0", written with the regional separator so that the start value parses there too.
    IntervalEdit = new QLineEdit(TenthsText(StartPosition), IntervalPanel);
    IntervalEdit->setGeometry(8, 8, 48, 24);
    IntervalUpDown = new TUpDown(MinPosition, MaxPosition, StartPosition, IntervalPanel);
    IntervalUpDown->setGeometry(56, 8, 16, 24);
    Label2 = new QLabel("seconds", IntervalPanel);
    Label2->setGeometry(80, 8, 97, 25);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    IntervalEdit->installEventFilter(this);
    setFocusProxy(IntervalEdit);
    IntervalEdit->setFocus();
    connect(IntervalEdit, &QLineEdit::textChanged, this, &TConfigForm::IntervalEditChange);
    connect(IntervalUpDown, &TUpDown::Click, this, &TConfigForm::IntervalUpDownClick);
    resize(TChannelConfigFrame::RowWidth, ClientHeight);
}

TConfigForm::~TConfigForm() {
    for (TChannelSetting& channel : Channels) channel.Frame = nullptr;
}

void TConfigForm::FormCreate() {
    auto* rows = static_cast<QVBoxLayout*>(contents_->layout());
    QWidget* previous = IntervalEdit;
    for (int i = 0; i < ChannelCount; ++i) {
        Channels[i].Tare = 0;
        auto* frame = new TChannelConfigFrame(board_, contents_);
        Channels[i].Frame = frame;
        frame->Channel = i;
        frame->ChLabel->setText(TChannelConfigFrame::Caption(i));
        // Setting the text stores the same scale again, through the field's own handler.
        frame->ScaleEdit->setText(
            QString::fromStdString(FormatGeneral(1 / Channels[i].Scale, DecimalSeparator)));
        rows->addWidget(frame);
        setTabOrder(previous, frame->TareButton);
        setTabOrder(frame->TareButton, frame->ScaleEdit);
        previous = frame->ScaleEdit;
    }
    rows->addStretch();
    contents_->setMinimumHeight(ClientHeight);
    resize(TChannelConfigFrame::RowWidth, ClientHeight);
}

void TConfigForm::IntervalUpDownClick() {
    const QString text = TenthsText(IntervalUpDown->Position());
    if (text != IntervalEdit->text()) IntervalEdit->setText(text);
}

void TConfigForm::IntervalEditChange() {
    // Invalid input only colours the field: whatever goes wrong here is never reported.
    bool valid = false;
    try {
        const auto seconds = ParseFloat(IntervalEdit->text().toStdString(), DecimalSeparator);
        const auto tenths = seconds ? RoundToInt64(*seconds * 10) : std::nullopt;
        if (tenths) {
            valid = true;
            if (*tenths != IntervalUpDown->Position()) {
                IntervalUpDown->SetPosition(static_cast<int>(std::clamp<int64_t>(
                    *tenths, IntervalUpDown->Minimum(), IntervalUpDown->Maximum())));
                if (*tenths < IntervalUpDown->Minimum() || *tenths > IntervalUpDown->Maximum())
                    IntervalUpDownClick();  // show the limited value
            }
        }
    } catch (...) {
        valid = false;
    }
    SetFieldValid(IntervalEdit, valid);
}

bool TConfigForm::IntervalEditKeyDown(int key) {
    if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
    IntervalUpDown->SetPosition(IntervalUpDown->Position() + (key == Qt::Key_Up ? 1 : -1));
    IntervalUpDownClick();
    return true;
}

bool TConfigForm::IntervalEditKeyUp(int key) {
    return key == Qt::Key_Up || key == Qt::Key_Down;
}

bool TConfigForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == IntervalEdit) {
        // Up and Down are the field's own keys, whatever modifiers are held; Qt would otherwise
        // move the cursor or offer them as shortcuts.
        const auto type = event->type();
        if (type == QEvent::KeyPress || type == QEvent::KeyRelease ||
            type == QEvent::ShortcutOverride) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (type == QEvent::ShortcutOverride) {
                if (key == Qt::Key_Up || key == Qt::Key_Down) event->accept();
                return false;
            }
            return type == QEvent::KeyPress ? IntervalEditKeyDown(key) : IntervalEditKeyUp(key);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TConfigForm::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}

void TConfigForm::showEvent(QShowEvent* event) {
    if (!shownBefore_) {
        shownBefore_ = true;
        if (QScreen* screen = this->screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QWidget::showEvent(event);
}

}  // namespace quenlo::ui
