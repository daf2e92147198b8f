#include "ui/ConfigUnit.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include "forms/ChannelRow.h"
#include "forms/ConfigWindowRules.h"
#include "ui/ChannelConfigFrameUnit.h"
#include "ui/Fields.h"

namespace quenlo::ui {
namespace {

IntervalSetting::Key IntervalKey(int key) {
    if (key == Qt::Key_Up) return IntervalSetting::Key::Up;
    if (key == Qt::Key_Down) return IntervalSetting::Key::Down;
    return IntervalSetting::Key::Other;
}

}  // namespace

TConfigForm::TConfigForm(ProgramSession& session, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), interval_(session.Interval()) {
    using namespace configwindow;
    setWindowTitle(Caption);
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
    Label1 = new QLabel(IntervalCaption, contents_);
    Label1->setFixedHeight(LabelHeight);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    rows->addWidget(Label1);

    IntervalPanel = new QWidget(contents_);
    IntervalPanel->setFixedHeight(PanelHeight);
    rows->addWidget(IntervalPanel);
    IntervalEdit = new TEdit(QString::fromStdString(interval_.Text()), IntervalPanel);
    IntervalEdit->setGeometry(ToQRect(configwindow::IntervalEdit));
    IntervalUpDown = new TUpDown(IntervalPanel);
    IntervalUpDown->setGeometry(ToQRect(configwindow::IntervalUpDown));
    Label2 = new QLabel(SecondsCaption, IntervalPanel);
    Label2->setGeometry(ToQRect(SecondsLabel));
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    IntervalEdit->installEventFilter(this);
    setFocusProxy(IntervalEdit);
    IntervalEdit->setFocus();
    connect(IntervalEdit, &QLineEdit::textChanged, this, &TConfigForm::IntervalEditChange);
    connect(IntervalUpDown, &TUpDown::Stepped, this, &TConfigForm::IntervalUpDownClick);

    QWidget* previous = IntervalEdit;
    for (int i = 0; i < ChannelCount; ++i) {
        auto* frame = new TChannelConfigFrame(session_, i, contents_);
        Frames[i] = frame;
        rows->addWidget(frame);
        setTabOrder(previous, frame->TareButton);
        setTabOrder(frame->TareButton, frame->ScaleEdit);
        previous = frame->ScaleEdit;
    }
    rows->addStretch();
    contents_->setMinimumHeight(ClientHeight);
    resize(ClientWidth, ClientHeight);
    session_.Attach(*this);
}

TConfigForm::~TConfigForm() {
    session_.Detach(*this);
}

void TConfigForm::IntervalUpDownClick(int step) {
    if (interval_.ArrowClicked(step)) ShowInterval();
}

void TConfigForm::IntervalEditChange() {
    interval_.TextChanged(IntervalEdit->text().toStdString());
    ShowInterval();
}

// Writing the setting's text into the field runs IntervalEditChange once more, which finds
// nothing to change.
void TConfigForm::ShowInterval() {
    const QString text = QString::fromStdString(interval_.Text());
    if (text != IntervalEdit->text()) IntervalEdit->setText(text);
    SetFieldValid(IntervalEdit, interval_.Valid());
}

bool TConfigForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == IntervalEdit) {
        // Up and Down are the field's own keys, whatever modifiers are held; Qt would otherwise
        // move the cursor or offer them as shortcuts.
        const auto type = event->type();
        if (type == QEvent::KeyPress || type == QEvent::KeyRelease ||
            type == QEvent::ShortcutOverride) {
            const auto key = IntervalKey(static_cast<QKeyEvent*>(event)->key());
            if (type == QEvent::ShortcutOverride) {
                if (IntervalSetting::Consumes(key)) event->accept();
                return false;
            }
            if (type == QEvent::KeyRelease) return IntervalSetting::Consumes(key);
            if (!interval_.KeyDown(key)) return false;
            ShowInterval();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TConfigForm::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}

void TConfigForm::showEvent(QShowEvent* event) {
    CentreOnFirstShow(*this, shownBefore_);
    QWidget::showEvent(event);
}

}  // namespace quenlo::ui
