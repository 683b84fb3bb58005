/*
 * Declares a message box that shows its texts over the active modal window or, failing that, over
 * its owner.
 */
#pragma once

#include "MessageBox.h"

#include <QPointer>
#include <QString>

class QWidget;

namespace trelvane {

class QtMessageBox : public MessageBox {
public:
    explicit QtMessageBox(QString title, QWidget *owner = nullptr);
    void setOwner(QWidget *owner) { m_owner = owner; }
    void show(const QString &text) override;

private:
    QString m_title;
    // Becomes null when the owner is destroyed.
    QPointer<QWidget> m_owner;
};

} // namespace trelvane
