#pragma once

#include <QStringList>

class QWidget;

namespace brovix::test {

/// "A / B" for every two controls placed directly on `container` that are
/// visible and overlap; a caption label counts with the size its text needs,
/// since that is what it draws, wherever its own box ends.
QStringList overlappingControls(const QWidget& container);

} // namespace brovix::test
