#include "ui/LiveViewUnit.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QResizeEvent>
#include <QShortcut>
#include <QSignalBlocker>

#include "forms/AlarmsWindowRules.h"
#include "ui/Fields.h"
#include "ui/NoteUnit.h"
#include "ui/Painting.h"

namespace quenlo::ui {

TValueTable::TValueTable(const PlotDisplay& display, QWidget* parent)
    : QWidget(parent), display_(display) {}

void TValueTable::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintPicture(painter, palette(), display_.TableToPaint());
}

TTrendPlot::TTrendPlot(PlotDisplay& display, QWidget* parent) : QWidget(parent), display_(display) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);  // the picture fills it all
}

void TTrendPlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintPicture(painter, palette(), display_.PlotToPaint(width(), height()));
}

void TTrendPlot::resizeEvent(QResizeEvent* event) {
    display_.Fit(width(), height());
    QWidget::resizeEvent(event);
}

void TTrendPlot::Repaint(PlotRepaint parts) {
    if (Repainted) Repainted(parts);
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

TPlotForm::TPlotForm(PlotDisplay& display, QWidget* parent)
    : QWidget(parent, Qt::Window), display_(display) {
    using namespace liveview;
    setFont(WindowFont());

    Table = new TValueTable(display_, this);
    Table->setGeometry(ToQRect(PlotDisplay::TableControl()));
    for (int c = 0; c < ChannelCount; ++c) {
        TraceBoxes[c] = new QCheckBox(this);
        TraceBoxes[c]->setGeometry(ToQRect(CheckBox(c)));
        TraceBoxes[c]->setChecked(display_.Choices().Ticked[c]);
        connect(TraceBoxes[c], &QCheckBox::toggled, this,
                [this, c](bool ticked) { RepaintParts(display_.TraceTicked(c, ticked)); });
    }
    SpanLabel = new QLabel(SpanCaption, this);
    SpanLabel->setGeometry(ToQRect(liveview::SpanLabel));
    SpanChooser = new QComboBox(this);
    SpanChooser->setGeometry(liveview::SpanChooser.Left, liveview::SpanChooser.Top,
                             liveview::SpanChooser.Width, 22);
    for (const char* caption : display_.SpanCaptions()) SpanChooser->addItem(caption);
    SpanChooser->setCurrentIndex(display_.Choices().Span);
    SpanLabel->setBuddy(SpanChooser);
    connect(SpanChooser, &QComboBox::currentIndexChanged, this,
            [this](int span) { RepaintParts(display_.SpanChosen(span)); });
    HoldScaleBox = new QCheckBox(HoldScaleCaption, this);
    HoldScaleBox->setGeometry(ToQRect(liveview::HoldScaleBox));
    connect(HoldScaleBox, &QCheckBox::toggled, this,
            [this](bool hold) { RepaintParts(display_.HoldScaleClicked(hold)); });
    OverlayBox = new QCheckBox(OverlayCaption, this);
    OverlayBox->setGeometry(ToQRect(liveview::OverlayBox));
    connect(OverlayBox, &QCheckBox::toggled, this,
            [this](bool overlay) { RepaintParts(display_.OverlayClicked(overlay)); });
    FollowButton = new QPushButton(FollowCaption, this);
    FollowButton->setGeometry(ToQRect(liveview::FollowButton));
    connect(FollowButton, &QPushButton::clicked, this,
            [this] { RepaintParts(display_.FollowClicked()); });
    SaveRowsButton = new QPushButton(SaveRowsCaption, this);
    SaveRowsButton->setGeometry(ToQRect(liveview::SaveRowsButton));
    connect(SaveRowsButton, &QPushButton::clicked, this, &TPlotForm::SaveRows);
    SavePictureButton = new QPushButton(SavePictureCaption, this);
    SavePictureButton->setGeometry(ToQRect(liveview::SavePictureButton));
    connect(SavePictureButton, &QPushButton::clicked, this, &TPlotForm::SavePicture);
    Plot = new TTrendPlot(display_, this);
    Plot->Repainted = [this](PlotRepaint parts) { RepaintParts(parts); };
    auto* copy = new QShortcut(QKeySequence::Copy, this);
    connect(copy, &QShortcut::activated, this, &TPlotForm::CopyTable);
    auto* copyPicture = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), this);
    connect(copyPicture, &QShortcut::activated, this, &TPlotForm::CopyPicture);
}

void TPlotForm::RepaintParts(PlotRepaint parts) {
    if (parts.Table) Table->update();
    if (parts.Plot) Plot->update();
}

void TPlotForm::CopyTable() {
    QApplication::clipboard()->setText(QString::fromStdString(display_.CopyText()));
}

QImage TPlotForm::PlotPicture() {
    // Rendered at the control's own size, whatever the screen's scale.
    QImage image(Plot->size(), QImage::Format_RGB32);
    image.fill(palette().window().color());
    Plot->render(&image);
    return image;
}

void TPlotForm::CopyPicture() {
    QApplication::clipboard()->setImage(PlotPicture());
}

std::string TPlotForm::ChooseSaveName(const char* title, const char* filter,
                                      const std::string& name) {
    const QString start =
        QDir(QString::fromStdString(SaveFolder())).filePath(QString::fromStdString(name));
    return QFileDialog::getSaveFileName(this, title, start, QString(filter) + ";;All files (*)")
        .toStdString();
}

void TPlotForm::SaveRows() {
    // The span as the dialog names it: a plot that follows moves on while the dialog is open.
    const PlotWindow shown = display_.Window();
    const std::string path = ChooseSaveName(SaveRowsTitle, RowsFilter, display_.SpanName(".csv"));
    if (!path.empty()) SaveRowsTo(path, shown);
}

void TPlotForm::SavePicture() {
    // The picture as it is when the button is clicked, not after the dialog.
    const QImage image = PlotPicture();
    const std::string path =
        ChooseSaveName(SavePictureTitle, PictureFilter, display_.SpanName(".png"));
    if (path.empty()) return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    SavePictureTo(path, std::string_view(png.constData(), static_cast<size_t>(png.size())));
}

Rect TPlotForm::PlotRect(int width, int height) const {
    return PlotDisplay::PlotControl(width, height);
}

void TPlotForm::resizeEvent(QResizeEvent* event) {
    Plot->setGeometry(ToQRect(PlotRect(width(), height())));
    QWidget::resizeEvent(event);
}

TLiveViewForm::TLiveViewForm(ProgramSession& session, QWidget* parent)
    : TPlotForm(session.LiveView(), parent), session_(session), display_(session.LiveView()) {
    setWindowTitle(LiveViewTitle);
    resize(liveview::ClientWidth, liveview::ClientHeight);
    ResetButton = new QPushButton(ResetCaption, this);
    ResetButton->setGeometry(ToQRect(liveview::ResetButton));
    connect(ResetButton, &QPushButton::clicked, this,
            [this] { RepaintParts(display_.ResetClicked()); });
    NoteButton = new QPushButton(NoteCaption, this);
    NoteButton->setGeometry(ToQRect(liveview::NoteButton));
    connect(NoteButton, &QPushButton::clicked, this, &TLiveViewForm::Note);
    OpenLogButton = new QPushButton(OpenLogCaption, this);
    OpenLogButton->setGeometry(ToQRect(liveview::OpenLogButton));
    connect(OpenLogButton, &QPushButton::clicked, this, &TLiveViewForm::OpenLog);
    AcknowledgeButton = new QPushButton(AcknowledgeCaption, this);
    AcknowledgeButton->setGeometry(ToQRect(liveview::AcknowledgeButton));
    connect(AcknowledgeButton, &QPushButton::clicked, this,
            [this] { session_.AcknowledgeClick(); });
    // In the order of the window's design: Reset after the span, before Hold scale, and the
    // buttons below Follow top to bottom.
    setTabOrder(SpanChooser, ResetButton);
    setTabOrder(ResetButton, HoldScaleBox);
    setTabOrder(FollowButton, NoteButton);
    setTabOrder(NoteButton, OpenLogButton);
    setTabOrder(OpenLogButton, AcknowledgeButton);
    setTabOrder(AcknowledgeButton, SaveRowsButton);
    setTabOrder(SaveRowsButton, SavePictureButton);
    setTabOrder(SavePictureButton, Plot);
    SaveProgress = new QProgressBar(this);
    SaveProgress->setGeometry(ToQRect(liveview::SaveProgress));
    SaveProgress->setRange(0, 100);
    SaveProgress->hide();
    SaveCancelButton = new QPushButton(CancelCaption, this);
    SaveCancelButton->setGeometry(ToQRect(liveview::SaveCancel));
    SaveCancelButton->hide();
    connect(SaveCancelButton, &QPushButton::clicked, this, [this] {
        session_.CancelLiveViewSave();
        saveTimer_.stop();
        ShowSaveState();
    });
    // At once again once the other events waiting have been handled, as the review's reads go.
    saveTimer_.setInterval(0);
    connect(&saveTimer_, &QTimer::timeout, this, &TLiveViewForm::SaveSlice);
    ChooseLogs = [this](const std::string& folder) {
        std::vector<std::string> paths;
        for (const QString& path :
             QFileDialog::getOpenFileNames(this, OpenLogTitle, QString::fromStdString(folder),
                                           QString(LogFilesFilter) + ";;All files (*)"))
            paths.push_back(path.toStdString());
        return paths;
    };
    ShowProblem = [this](const std::string& problem) {
        QMessageBox::warning(this, ReviewTitle, QString::fromStdString(problem));
    };
    session_.Attach(*this);
}

TLiveViewForm::~TLiveViewForm() {
    session_.Detach(*this);
}

void TLiveViewForm::OpenLog() {
    const std::vector<std::string> paths = ChooseLogs(session_.LogFolder());
    if (paths.empty()) return;
    ReviewOpening opening = session_.OpenLogs(paths);
    if (!opening.Display) return ShowProblem(opening.Problem);
    auto* review = new TReviewForm(std::move(opening.Display), session_);
    review->show();
}

void TLiveViewForm::SaveRowsTo(const std::string& path, const PlotWindow& shown) {
    session_.SaveLiveViewRows(path, shown);
    if (session_.LiveViewSaving()) saveTimer_.start();
    ShowSaveState();
}

void TLiveViewForm::SaveSlice() {
    if (session_.LiveViewSaveSlice()) saveTimer_.stop();
    ShowSaveState();
}

void TLiveViewForm::ShowSaveState() {
    const std::optional<int> progress = session_.LiveViewSaveProgress();
    if (progress) SaveProgress->setValue(*progress);
    SaveProgress->setVisible(progress.has_value());
    SaveCancelButton->setVisible(progress.has_value());
    SaveRowsButton->setEnabled(!session_.LiveViewSaving());
}

void TLiveViewForm::SavePictureTo(const std::string& path, std::string_view png) {
    session_.SaveLiveViewPicture(path, png);
}

void TLiveViewForm::Note() {
    TNoteForm note(this);
    if (note.exec() != QDialog::Accepted) return;
    const std::string text = note.NoteEdit->text().toStdString();
    if (NoteToWrite(text)) session_.NoteEntered(text);
}

TReviewForm::TReviewForm(std::unique_ptr<ReviewDisplay> display, const ProgramSession& session)
    : TPlotForm(*display, nullptr), display_(std::move(display)), session_(session) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromStdString(display_->Title()));
    StatusLine = new QLabel(this);
    Progress = new QProgressBar(this);
    Progress->setRange(0, 100);
    Progress->hide();
    CancelButton = new QPushButton(CancelCaption, this);
    CancelButton->hide();
    connect(CancelButton, &QPushButton::clicked, this, &TReviewForm::CancelClicked);
    EventList = new QListWidget(this);
    EventList->setUniformItemSizes(true);  // a long diary is laid out without measuring each line
    // A click and Up or Down make a line current; a click on the current one and Enter choose it
    // again.
    connect(EventList, &QListWidget::currentRowChanged, this, &TReviewForm::EventChosen);
    connect(EventList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { EventChosen(EventList->row(item)); });
    connect(EventList, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { EventChosen(EventList->row(item)); });
    setTabOrder(FollowButton, SaveRowsButton);
    setTabOrder(SaveRowsButton, SavePictureButton);
    setTabOrder(SavePictureButton, EventList);
    resize(review::ClientWidth, review::ClientHeight);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &TReviewForm::TimerFired);
    ShowState();
    timer_.start(0);
}

Rect TReviewForm::PlotRect(int width, int height) const {
    return review::PlotControl(width, height);
}

void TReviewForm::resizeEvent(QResizeEvent* event) {
    TPlotForm::resizeEvent(event);
    ShowState();
}

void TReviewForm::TimerFired() {
    RepaintParts(display_->TimerFired());
    ShowState();
    const bool more = ShowEvents();
    timer_.start(more ? 0 : static_cast<int>(display_->TimerMs()));
}

void TReviewForm::CancelClicked() {
    if (display_->CancelClicked()) {
        close();
        return;
    }
    ShowState();
}

void TReviewForm::SaveRowsTo(const std::string& path, const PlotWindow& shown) {
    display_->SaveRows(path, session_.Refusals(), shown);
    ShowState();
    timer_.start(0);  // the save's first slice at once, not after the next look at the files
}

void TReviewForm::SavePictureTo(const std::string& path, std::string_view png) {
    display_->SavePicture(path, png, session_.Refusals());
    ShowState();
}

bool TReviewForm::ShowEvents() {
    const ReviewEvents& events = display_->Events();
    const ReviewEvents::ListChange change =
        events.ListChangeSince(listResets_, static_cast<size_t>(EventList->count()));
    listResets_ = events.Resets();
    if (change.Clear) {
        const QSignalBlocker quiet(EventList);  // no line is chosen by emptying it
        EventList->clear();
    }
    if (change.To > change.From) {
        QStringList lines;
        lines.reserve(static_cast<qsizetype>(change.To - change.From));
        for (size_t row = change.From; row < change.To; ++row)
            lines << QString::fromStdString(events.At(row).Line);
        EventList->addItems(lines);
    }
    return change.To < events.Count();
}

void TReviewForm::EventChosen(int row) {
    if (row < 0) return;
    RepaintParts(display_->EventChosen(static_cast<size_t>(row), Plot->width(), Plot->height()));
}

void TReviewForm::ShowState() {
    const auto progress = display_->Progress();
    StatusLine->setGeometry(ToQRect(review::StatusLine(width(), height(), progress.has_value())));
    Progress->setGeometry(ToQRect(review::ProgressBar(width(), height())));
    CancelButton->setGeometry(ToQRect(review::CancelButton(width(), height())));
    EventList->setGeometry(ToQRect(review::EventList(width(), height())));
    const QString status = QString::fromStdString(display_->StatusText());
    if (StatusLine->text() != status) StatusLine->setText(status);
    if (progress) Progress->setValue(*progress);
    Progress->setVisible(progress.has_value());
    CancelButton->setVisible(progress.has_value());
    SaveRowsButton->setEnabled(!display_->Saving());
}

}  // namespace quenlo::ui
