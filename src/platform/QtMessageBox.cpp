#include "QtMessageBox.h"

#include <QApplication>
#include <QMessageBox>

namespace trelvane {

QtMessageBox::QtMessageBox(QString title, QWidget *owner)
    : m_title(std::move(title))
    , m_owner(owner)
{
}

void QtMessageBox::show(const QString &text)
{
    // Over the modal window that asked, if any: the owner may be blocked behind it.
    QWidget *parent = QApplication::activeModalWidget();
    if (!parent)
        parent = m_owner;
    QMessageBox box(QMessageBox::NoIcon, m_title, text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("messageBox"));
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace trelvane
