#pragma once

#include <QWidget>
#include <string>

namespace brovix::platform {

/// The photo and page view: a blank white area of its size until it is
/// first told to navigate. It makes its web engine view only then, so a
/// view that is never used costs no renderer process.
class TWebBrowser : public QWidget {
    Q_OBJECT

public:
    explicit TWebBrowser(QWidget* parent = nullptr);

    /// Loads `address` (8-bit text) without waiting for it. For now the view
    /// stays blank and only keeps the address.
    void Navigate(const std::string& address);
    /// The address last given to Navigate(); empty before the first.
    [[nodiscard]] const std::string& LocationURL() const { return m_location; }
    /// How many times Navigate() was called.
    [[nodiscard]] int NavigateCount() const { return m_navigateCount; }

private:
    std::string m_location;
    int m_navigateCount = 0;
};

} // namespace brovix::platform
