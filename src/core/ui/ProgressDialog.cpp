#include "core/ui/ProgressDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

#include "core/ui/DialogTexts.h"
#include "database/ProgramGlobals.h"

namespace {
// Steps of a scaled bar: fine enough that every visible pixel moves.
constexpr int kScaledSteps = 1'000'000;
}  // namespace

CProgressDialog::CProgressDialog(QWidget* parent, StringId captionId, const CLanguageFile* texts)
    : QDialog(parent), m_pMessage(new QLabel(this)), m_pBar(new QProgressBar(this))
{
    setObjectName("progressDialog");
    setModal(false);
    m_pMessage->setObjectName("message");
    m_pBar->setObjectName("bar");
    m_pBar->setTextVisible(false);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancel");
    buttons->button(QDialogButtonBox::Cancel)->setText(DialogText(texts, kTemplate, 2, "Cancel"));
    connect(buttons, &QDialogButtonBox::rejected, this, &CProgressDialog::reject);
    auto* layout = new QVBoxLayout(this);
    // A floor, not a fixed width: a longer message widens the window (SetMessage).
    layout->addStrut(320);
    layout->addWidget(m_pMessage);
    layout->addWidget(m_pBar);
    layout->addWidget(buttons);
    const std::string caption = captionId > 0 ? theGlobals.String(captionId) : std::string();
    setWindowTitle(caption.empty() ? DialogText(texts, kTemplate, 0, "Please Wait") : QString::fromStdString(caption));
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { m_bCommandWaiting = true; });
    ShowPos();
    show();
    if (parent) move(parent->geometry().center() - rect().center());
}

CProgressDialog::~CProgressDialog() = default;

void CProgressDialog::SetRange(long long lower, long long upper)
{
    m_lower = lower;
    m_upper = std::max(lower, upper);
    m_pos = std::clamp(m_pos, m_lower, m_upper);
    ShowPos();
}

void CProgressDialog::SetStep(long long step) { m_step = step; }

void CProgressDialog::StepIt() { SetPos(m_pos + m_step); }

void CProgressDialog::SetPos(long long pos)
{
    m_pos = std::clamp(pos, m_lower, m_upper);
    ShowPos();
}

void CProgressDialog::ShowPos()
{
    // Unsigned: upper - lower may exceed LLONG_MAX when the bounds have opposite signs.
    unsigned long long span = static_cast<unsigned long long>(m_upper) - static_cast<unsigned long long>(m_lower);
    unsigned long long done = static_cast<unsigned long long>(m_pos) - static_cast<unsigned long long>(m_lower);
    if (span <= static_cast<unsigned long long>(INT_MAX)) {
        m_pBar->setRange(0, static_cast<int>(span));
        m_pBar->setValue(static_cast<int>(done));
    } else {
        m_pBar->setRange(0, kScaledSteps);
        m_pBar->setValue(static_cast<int>(static_cast<long double>(done) * kScaledSteps / static_cast<long double>(span)));
    }
}

void CProgressDialog::SetMessage(const std::string& text)
{
    m_pMessage->setText(QString::fromStdString(text));
    // A translation longer than the window widens it at once, about its centre and within the
    // screen, so that the count at the message's end is never cut; it never narrows again.
    const int wanted = sizeHint().width();
    if (wanted <= width()) return;
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect();
    QRect frame = geometry();
    frame.setWidth(screen.isValid() ? std::min(wanted, screen.width()) : wanted);
    frame.moveCenter(geometry().center());
    if (screen.isValid()) {
        frame.moveRight(std::min(frame.right(), screen.right()));
        frame.moveLeft(std::max(frame.left(), screen.left()));
    }
    setGeometry(frame);
}

void CProgressDialog::LoadMessage(StringId stringId) { SetMessage(theGlobals.String(stringId)); }

std::string CProgressDialog::GetCaption() const { return windowTitle().toStdString(); }

void CProgressDialog::SetCaption(const std::string& text) { setWindowTitle(QString::fromStdString(text)); }

void CProgressDialog::reject()
{
    // The window stays open: its owner sees the flag at the next check and closes it.
    m_bCancel = true;
    SetMessage({});
}

bool CProgressDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_bPumping) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Shortcut: {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() != this) {
            m_bCommandWaiting = true;
            return true;
        }
        return false;
    }
    case QEvent::Close: {
        // A window asked to close (the main window by the user or SIGTERM) ends the loop; a
        // child widget closing itself, as the splash picture does when its time is up, does not.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget != this && widget->isWindow()) m_bCommandWaiting = true;
        return false;
    }
    default:
        return false;
    }
}

bool CProgressDialog::CheckCancel()
{
    m_bPumping = true;
    qApp->installEventFilter(this);
    QCoreApplication::processEvents();
    qApp->removeEventFilter(this);
    m_bPumping = false;
    return m_bCancel || m_bCommandWaiting;
}
