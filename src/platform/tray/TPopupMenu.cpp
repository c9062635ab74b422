/*
 * Builds pop-up menus of named entries. Each TMenuItem is owned by its menu, and choosing it
 * passes OnClick to dispatchEvent instead of running it inside the triggered signal. AddSubmenu
 * nests a child TPopupMenu.
 */
#include "platform/tray/TPopupMenu.h"

#include "platform/forms/TApplication.h"

namespace brovix::platform {

TMenuItem::TMenuItem(const QString& name, const QString& caption, QObject* parent)
    : QAction(caption, parent) {
    setObjectName(name);
    // The menu has closed by the time its entry reports the choice.
    connect(this, &QAction::triggered, this, [this] {
        // An entry with no handler set does nothing when chosen.
        if (OnClick)
            dispatchEvent(OnClick);
    });
}

TPopupMenu::TPopupMenu(QWidget* parent) : QMenu(parent) {
    setSeparatorsCollapsible(false);
}

TMenuItem* TPopupMenu::Add(const QString& name, const QString& caption) {
    auto* item = new TMenuItem(name, caption, this);
    addAction(item);
    return item;
}

TPopupMenu* TPopupMenu::AddSubmenu(const QString& name, const QString& caption) {
    auto* submenu = new TPopupMenu(this);
    // The suffix keeps the submenu's name apart from its entry's, which takes `name` itself, so a
    // lookup by `name` finds the entry.
    submenu->setObjectName(name + QStringLiteral("Menu"));
    submenu->setTitle(caption);
    QAction* entry = addMenu(submenu);
    entry->setObjectName(name);
    return submenu;
}

} // namespace brovix::platform
