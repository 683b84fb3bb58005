/*
 * A dialog whose plain Escape clicks the chosen cancel button, so its handlers run; otherwise
 * QDialog handles the key.
 */
#include "FormDialog.h"

#include <QKeyEvent>
#include <QPushButton>

namespace trelvane {

void FormDialog::setCancelButton(QPushButton *button)
{
    m_cancel = button;
}

void FormDialog::keyPressEvent(QKeyEvent *event)
{
    if (m_cancel && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        m_cancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace trelvane
