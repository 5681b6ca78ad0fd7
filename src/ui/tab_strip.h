// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPixmap>
#include <QWidget>

namespace halvora::ui {

// One tab of the strip: a background picture with a right-aligned bold link text that turns red
// while the pointer is over it.
class TabPanel final : public QWidget {
    Q_OBJECT
public:
    TabPanel(const QString& name, const QString& text, QWidget* parent = nullptr);

    void SetPicture(const QPixmap& picture);
    const QPixmap& Picture() const { return m_picture; }
    // The picture's role, for tests and the screenshots: "on", "off" or "" (own picture).
    QString PictureRole() const { return m_role; }
    void SetPictureRole(const QString& role) { m_role = role; }
    void SetRed(bool red);
    bool IsRed() const { return m_red; }
    bool IsHovered() const { return m_hover; }
    QString Text() const { return m_text; }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_text;
    QPixmap m_picture;
    QString m_role;
    bool m_red = false;
    bool m_hover = false;
};

} // namespace halvora::ui
