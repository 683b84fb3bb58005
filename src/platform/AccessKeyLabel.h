#pragma once

#include <QLabel>

namespace trelvane {

// A label whose caption is plain text, wrapped at word boundaries, in which "&" marks the access
// key ("&&" shows one "&"). The access key puts the focus on the buddy, the next control in the
// tab order, and never presses it: the caption may come from a file.
class AccessKeyLabel : public QLabel {
public:
    explicit AccessKeyLabel(const QString &caption, QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
};

} // namespace trelvane
