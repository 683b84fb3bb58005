#include "QtMessageBox.h"

#include <QMessageBox>

namespace trelvane {

QtMessageBox::QtMessageBox(QString title, QWidget *owner) : m_title(std::move(title)), m_owner(owner)
{
}

void QtMessageBox::show(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, m_title, text, QMessageBox::Ok, m_owner);
    box.setObjectName(QStringLiteral("messageBox"));
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace trelvane
