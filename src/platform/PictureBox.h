#pragma once

#include <QFrame>
#include <QPixmap>

namespace trelvane {

// A picture box: a sunken border two pixels wide around a client area that shows a picture at
// its own size in the top-left corner. Controls placed in it belong in client().
class PictureBox : public QFrame {
public:
    PictureBox(const QPixmap &picture, const QColor &background, QWidget *parent = nullptr);

    QWidget *client() const { return m_client; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPixmap m_picture;
    QWidget *m_client;
};

} // namespace trelvane
