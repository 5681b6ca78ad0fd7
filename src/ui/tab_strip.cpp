// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tab_strip.h"

#include <QMouseEvent>
#include <QPainter>

namespace halvora::ui {

// Paints one clickable tab and follows the pointer over it. The setters and the enter and leave
// handlers store their state and call update(); paintEvent later turns that state into picture,
// underline and text colour. A left-button release inside the widget emits clicked().
TabPanel::TabPanel(const QString& name, const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
{
    setObjectName(name);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setToolTip(text);
}

void TabPanel::SetPicture(const QPixmap& picture)
{
    m_picture = picture;
    update();
}

void TabPanel::SetRed(bool red)
{
    m_red = red;
    update();
}

void TabPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_picture.isNull())
        painter.drawPixmap(rect(), m_picture);
    else
        painter.fillRect(rect(), palette().window());
    QFont bold = font();
    bold.setBold(true);
    bold.setUnderline(m_hover);
    painter.setFont(bold);
    painter.setPen((m_red || m_hover) ? QColor(Qt::red) : QColor(Qt::black));
    painter.drawText(rect().adjusted(2, 0, -6, 0), Qt::AlignRight | Qt::AlignVCenter, m_text);
}

void TabPanel::enterEvent(QEnterEvent*)
{
    m_hover = true;
    update();
}

void TabPanel::leaveEvent(QEvent*)
{
    m_hover = false;
    update();
}

void TabPanel::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt keeps sending mouse events to the widget that was pressed, so the release can land
    // outside it. Dragging off the tab before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

} // namespace halvora::ui
