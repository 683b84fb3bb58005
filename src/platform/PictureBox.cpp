/*
 * Paints a picture inside a sunken frame and keeps a child widget laid over the area within that
 * frame.
 */
#include "PictureBox.h"

#include <QPainter>

namespace trelvane {

PictureBox::PictureBox(const QPixmap &picture, const QColor &background, QWidget *parent)
    : QFrame(parent)
    , m_picture(picture)
    , m_client(new QWidget(this))
{
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setFocusPolicy(Qt::TabFocus);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, background);
    setPalette(colours);
    // Without this the background colour set in the palette would not be filled in.
    setAutoFillBackground(true);
    m_client->setObjectName(QStringLiteral("client"));
    m_client->setGeometry(contentsRect());
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.drawPixmap(contentsRect().topLeft(), m_picture);
}

void PictureBox::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // No layout manages the client, so it has to follow each resize here.
    m_client->setGeometry(contentsRect());
}

} // namespace trelvane
