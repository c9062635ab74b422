#pragma once

#include <QString>
#include <QUrl>
#include <optional>
#include <vector>

namespace brovix::platform::web {

/// Where the web engine is told to find host names: the rules of its
/// --host-resolver-rules switch ("MAP *.example 127.0.0.1:8080, EXCLUDE
/// a.example"), as given in QTWEBENGINE_CHROMIUM_FLAGS. The photo views fetch
/// pictures themselves and follow the same rules, so that a picture and a page
/// of one address come from the same server (and a host mapped nowhere is
/// never looked up).
class HostRules {
public:
    /// The rules of the last --host-resolver-rules switch in `flags` (a
    /// command line, quotes as a shell takes them); none when there is none.
    [[nodiscard]] static HostRules fromFlags(const QString& flags);
    /// The rules of the web engine's flags in this process's environment.
    [[nodiscard]] static HostRules fromEnvironment();
    /// `rules`: the switch's value, rules separated by commas.
    [[nodiscard]] static HostRules parse(const QString& rules);

    struct Target {
        QString host;  ///< empty: the name is mapped nowhere and cannot be found
        int port = -1; ///< -1: the address's own port
    };
    /// Where `url`'s host goes; nothing when no rule applies to it.
    [[nodiscard]] std::optional<Target> lookUp(const QUrl& url) const;

    /// Whether `url` leads to where a rule sends names: a request already
    /// sent there by the rules.
    [[nodiscard]] bool leadsTo(const QUrl& url) const;

    [[nodiscard]] bool empty() const { return m_rules.empty(); }

private:
    struct Rule {
        bool exclude = false;
        QString pattern; ///< of a host or host:port; "*" and "?" wildcards
        Target target;
    };
    std::vector<Rule> m_rules;
};

} // namespace brovix::platform::web
