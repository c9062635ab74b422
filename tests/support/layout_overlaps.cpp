/*
 * Lists the pairs of visible direct children of a container whose rectangles intersect. A label is
 * measured by its sizeHint at its current position, so text too long for its box counts. A label
 * with no object name is named by its quoted text. Each pair appears once as "a / b".
 */
#include "support/layout_overlaps.h"

#include "platform/controls/std_controls.h"

#include <QWidget>
#include <utility>
#include <vector>

namespace brovix::test {

QStringList overlappingControls(const QWidget& container) {
    std::vector<std::pair<QString, QRect>> placed;
    for (const QWidget* child : container.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // isVisibleTo skips only children hidden relative to the container, even if the container
        // itself is not shown.
        if (!child->isVisibleTo(&container))
            continue;
        QRect area = child->geometry();
        QString name = child->objectName();
        if (const auto* label = qobject_cast<const platform::TLabel*>(child)) {
            area.setSize(label->sizeHint());
            if (name.isEmpty())
                name = '"' + label->text() + '"';
        }
        placed.emplace_back(name, area);
    }
    QStringList overlaps;
    // j starts after i, so each pair is compared once and never with itself: 4 children take 6
    // checks.
    for (std::size_t i = 0; i < placed.size(); ++i)
        for (std::size_t j = i + 1; j < placed.size(); ++j)
            if (placed[i].second.intersects(placed[j].second))
                overlaps << placed[i].first + " / " + placed[j].first;
    return overlaps;
}

} // namespace brovix::test
