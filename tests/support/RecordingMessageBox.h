#pragma once

#include "platform/MessageBox.h"

#include <QString>
#include <QStringList>

class RecordingMessageBox : public trelvane::MessageBox {
public:
    QStringList shown;
    void show(const QString &text) override { shown.append(text); }
};
