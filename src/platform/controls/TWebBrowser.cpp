#include "TWebBrowser.h"

namespace brovix::platform {

TWebBrowser::TWebBrowser(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void TWebBrowser::Navigate(const std::string& address) {
    m_location = address;
    ++m_navigateCount;
}

} // namespace brovix::platform
