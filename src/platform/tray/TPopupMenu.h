#pragma once

#include <QAction>
#include <QMenu>
#include <functional>

namespace brovix::platform {

/// One entry of a pop-up menu. Choosing it runs OnClick through the message
/// dispatch, after the menu has closed. An ampersand in the caption marks the
/// letter that chooses the entry while the menu is open.
class TMenuItem : public QAction {
    Q_OBJECT

public:
    TMenuItem(const QString& name, const QString& caption, QObject* parent);

    std::function<void()> OnClick;
};

/// A pop-up menu of plain entries and submenus, in the order they are added:
/// no separators, pictures, check marks or shortcuts.
class TPopupMenu : public QMenu {
    Q_OBJECT

public:
    explicit TPopupMenu(QWidget* parent = nullptr);

    /// Appends an entry named `name`.
    TMenuItem* Add(const QString& name, const QString& caption);
    /// Appends an entry named `name` that opens the returned submenu.
    TPopupMenu* AddSubmenu(const QString& name, const QString& caption);
};

} // namespace brovix::platform
