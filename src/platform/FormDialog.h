#pragma once

#include <QDialog>
#include <QPointer>

class QPushButton;

namespace trelvane {

// A dialog with a cancel button: Esc presses it, as a click does, so that its handler runs.
class FormDialog : public QDialog {
public:
    using QDialog::QDialog;

protected:
    void setCancelButton(QPushButton *button);
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPointer<QPushButton> m_cancel;
};

} // namespace trelvane
