// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tray.h"

#include "core/message_keys.h"
#include "core/messages.h"
#include "scheduler/scheduler.h"
#include "ui/text_codec.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QWidget>
#include <array>
#include <cmath>

namespace halvora::ui {

namespace {

// Draws the clock pictures of the tray icon and keeps the icon in step with the scheduler.
// Changed() leads to a new tooltip and visibility, FrameShown() to a new picture, which TrayFrame
// takes from a cache filled on first use. PutAway is separate from both and decides how the window
// leaves the screen.
constexpr int kSize = 16;

QPixmap DrawFrame(int frame, bool scheduled)
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor rim = scheduled ? QColor(0x1E, 0x7B, 0x34) : QColor(0x1E, 0x4E, 0x8C);
    const QColor face = scheduled ? QColor(0xD8, 0xF5, 0xDC) : QColor(0xF4, 0xF7, 0xFB);
    painter.setPen(QPen(rim, 1.6));
    painter.setBrush(face);
    painter.drawEllipse(QRectF(1, 1, kSize - 2, kSize - 2));
    // The four quarter marks.
    painter.setPen(QPen(rim, 1.0));
    painter.drawPoint(QPointF(8, 3));
    painter.drawPoint(QPointF(13, 8));
    painter.drawPoint(QPointF(8, 13));
    painter.drawPoint(QPointF(3, 8));
    // The hand: one turn per loop of 16 frames, starting at twelve o'clock.
    const double angle = frame * 2.0 * 3.14159265358979 / Scheduler::kFrames;
    const QPointF centre(8, 8);
    // Sine for x and minus cosine for y, because y grows downwards: frame 0 puts the tip at (8,
    // 2.8), twelve o'clock, and frame 4 of 16 at (13.2, 8), three o'clock.
    const QPointF tip(8 + 5.2 * std::sin(angle), 8 - 5.2 * std::cos(angle));
    painter.setPen(QPen(scheduled ? QColor(0xC0, 0x30, 0x20) : rim, 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre, tip);
    painter.setPen(Qt::NoPen);
    painter.setBrush(rim);
    painter.drawEllipse(centre, 1.2, 1.2);
    return pixmap;
}

} // namespace

QPixmap TrayFrame(int frame, bool scheduled)
{
    static std::array<std::array<QPixmap, Scheduler::kFrames>, 2> frames;
    // The second modulo brings negative frames into range, since % keeps the sign in C++: with 16
    // frames, -1 becomes 15 and 17 becomes 1.
    const int index = ((frame % Scheduler::kFrames) + Scheduler::kFrames) % Scheduler::kFrames;
    QPixmap& picture = frames.at(scheduled ? 1 : 0).at(static_cast<std::size_t>(index));
    if (picture.isNull())
        picture = DrawFrame(index, scheduled);
    return picture;
}

TrayIcon::TrayIcon(Scheduler& scheduler, std::function<bool()> available, QObject* parent)
    : QObject(parent), m_scheduler(scheduler), m_available(std::move(available))
{
    setObjectName(QStringLiteral("TrayIconController"));
    // A QMenu takes only a QWidget as parent and this controller is a plain QObject, so the menu
    // has no owner and the destructor deletes it.
    m_menu = new QMenu;
    m_menu->setObjectName(QStringLiteral("PopupMenu2"));
    m_open = m_menu->addAction(FromBytes(MessageText(msg::kTrayOpen)));
    m_open->setObjectName(QStringLiteral("Maximize1"));
    connect(m_open, &QAction::triggered, this, &TrayIcon::openRequested);

    m_icon = new QSystemTrayIcon(this);
    m_icon->setObjectName(QStringLiteral("TrayIcon1"));
    m_icon->setContextMenu(m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            Q_EMIT openRequested();
    });

    m_changed = m_scheduler.Changed().Connect([this] { ShowState(); });
    m_frames = m_scheduler.FrameShown().Connect([this] { ShowFrame(); });
    // The picture is set before ShowState can make the icon visible. m_shownFrame starts at -1, so
    // frame 0 counts as a change and is drawn.
    ShowFrame();
    ShowState();
}

TrayIcon::~TrayIcon()
{
    // The subscriptions end first, so that no scheduler signal reaches an object being torn down.
    // The icon is a child and outlives this body, so it must drop the menu before the menu is
    // deleted.
    m_changed.Reset();
    m_frames.Reset();
    m_icon->setContextMenu(nullptr);
    delete m_menu;
}

bool TrayIcon::Available() const
{
    // Asked anew on each call, so a tray that appears or goes away while the program runs is taken
    // into account.
    return m_available ? m_available() : QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::PutAway(QWidget& window) const
{
    if (Available())
        window.hide();
    else
        window.showMinimized();
}

void TrayIcon::ShowState()
{
    m_icon->setToolTip(FromBytes(m_scheduler.StatusLine()));
    m_icon->setVisible(m_scheduler.Running());
}

void TrayIcon::ShowFrame()
{
    // A new picture only when it changes: the icon is redrawn by the desktop each time.
    const int frame = m_scheduler.Frame();
    const bool scheduled = m_scheduler.ScheduledAnimation();
    if (frame == m_shownFrame && scheduled == m_shownScheduled)
        return;
    m_shownFrame = frame;
    m_shownScheduled = scheduled;
    m_icon->setIcon(QIcon(TrayFrame(frame, scheduled)));
}

} // namespace halvora::ui
