/*
 * A label that handles its access key itself: the shortcut only moves the focus to a buddy that
 * accepts it. The event ends here in either case, because QLabel's own handler would also click a
 * button.
 */
#include "AccessKeyLabel.h"

#include <QEvent>

namespace trelvane {

AccessKeyLabel::AccessKeyLabel(const QString &caption, QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setOpenExternalLinks(false);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setText(caption);
}

bool AccessKeyLabel::event(QEvent *event)
{
    if (event->type() == QEvent::Shortcut) {
        if (QWidget *target = buddy(); target && target->focusPolicy() != Qt::NoFocus)
            target->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    return QLabel::event(event);
}

} // namespace trelvane
