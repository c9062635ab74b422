/*
 * Qt Test calls these slots: the web server and the message-box seam once for the whole class, and
 * for each test function a catalog written from m_catalog plus a fresh opener, torn down in
 * reverse after closeWindows().
 */
#include "support/window_test_base.h"

#include "platform/dialogs/message_box_seam.h"

#include <utility>

namespace brovix::test {

WindowTestBase::WindowTestBase(std::function<std::vector<catalog::Table>()> catalog)
    : m_catalog(std::move(catalog)) {}

void WindowTestBase::initTestCase() {
    m_web = std::make_unique<LocalWeb>(); // before the first web view
    dialogs::MessageBoxSeam::install();
}

void WindowTestBase::init() {
    m_fixture = std::make_unique<CatalogFixture>();
    m_fixture->writeCatalog(m_catalog());
    m_opener = std::make_unique<FakeOpener>();
}

void WindowTestBase::cleanup() {
    closeWindows();
    m_opener.reset();
    m_fixture.reset();
    dialogs::MessageBoxSeam::find()->clear();
}

void WindowTestBase::cleanupTestCase() {
    m_web.reset();
}

} // namespace brovix::test
