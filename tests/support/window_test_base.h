#pragma once

#include "catalog/catalog_types.h"
#include "support/catalog_fixture.h"
#include "support/web_test_support.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace brovix::test {

/// What a test of the program's windows starts from: the demo server on
/// 127.0.0.1 with the web engine pointed at it (made before the first web
/// view), scripted message boxes, and for each test function a fresh catalog
/// and a recording xdg-open. A test class derives from it and adds its test
/// functions as private slots; the set-up and tear-down run from here.
class WindowTestBase : public QObject {
    Q_OBJECT

public:
    /// `catalog` makes the tables written before each test function.
    explicit WindowTestBase(std::function<std::vector<catalog::Table>()> catalog);

protected:
    /// Closes what a test opened, before the catalog and the opener go.
    virtual void closeWindows() {}

    [[nodiscard]] LocalWeb& web() const { return *m_web; }
    [[nodiscard]] CatalogFixture& fixture() const { return *m_fixture; }
    [[nodiscard]] FakeOpener& opener() const { return *m_opener; }

    // What the opener was asked to open, in order, once `expected` calls
    // and a marker opened last have arrived: the openers run side by side, so
    // waiting for the count (not for the marker) keeps a late one in, and the
    // marker makes "nothing else was opened" a definite answer.
    [[nodiscard]] QStringList openedSoFar(qsizetype expected) const {
        return m_opener->openedSoFar(int(expected));
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

private:
    std::function<std::vector<catalog::Table>()> m_catalog;
    std::unique_ptr<LocalWeb> m_web;
    std::unique_ptr<CatalogFixture> m_fixture;
    std::unique_ptr<FakeOpener> m_opener;
};

} // namespace brovix::test
