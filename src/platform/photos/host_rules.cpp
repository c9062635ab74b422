/*
 * Reads the web engine's host resolver rules and tells where an address's host goes. fromFlags
 * picks the switch out of a command line, and parse turns its comma-separated EXCLUDE and MAP
 * rules into Rule entries. lookUp and leadsTo then match addresses against those rules with a
 * case-insensitive wildcard matcher.
 */
#include "platform/photos/host_rules.h"

#include <QProcess>
#include <algorithm>

namespace brovix::platform::web {
namespace {

const QString kSwitch = QStringLiteral("--host-resolver-rules=");

// A host pattern as the engine matches it: "*" any run of characters, "?"
// any one, letter case ignored.
bool matches(QStringView pattern, QStringView text) {
    // A wildcard match with backtracking: starP and starT keep the last '*' and the text position
    // it was tried from, and on a mismatch the star swallows one more character. Example, "*.a"
    // against "b.a": the '*' first matches nothing, '.' fails on 'b', so the star takes 'b' and
    // ".a" then matches.
    qsizetype p = 0, t = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() &&
            (pattern[p] == u'?' || pattern[p].toCaseFolded() == text[t].toCaseFolded())) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starT = t;
        } else if (starP >= 0) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // Stars left at the end of the pattern match the empty rest, so "a*" matches "a".
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

} // namespace

HostRules HostRules::fromFlags(const QString& flags) {
    QString rules;
    for (const QString& argument : QProcess::splitCommand(flags))
        if (argument.startsWith(kSwitch))
            rules = argument.mid(kSwitch.size());
    return parse(rules);
}

HostRules HostRules::fromEnvironment() {
    return fromFlags(qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS"));
}

HostRules HostRules::parse(const QString& rules) {
    HostRules result;
    for (const QString& text : rules.split(u',', Qt::SkipEmptyParts)) {
        const QStringList words = text.simplified().split(u' ');
        Rule rule;
        if (words.size() == 2 && words[0].compare("EXCLUDE", Qt::CaseInsensitive) == 0) {
            rule.exclude = true;
            rule.pattern = words[1];
        } else if (words.size() == 3 && words[0].compare("MAP", Qt::CaseInsensitive) == 0) {
            rule.pattern = words[1];
            const QString& target = words[2];
            // "~NOTFOUND" leaves the target host empty, and lookUp returns that as a host mapped
            // nowhere.
            if (target != "~NOTFOUND") {
                // host, host:port or [v6]:port
                const QUrl parsed("http://" + target);
                if (!parsed.isValid() || parsed.host().isEmpty())
                    continue; // the engine ignores a rule it cannot read
                rule.target = Target{parsed.host(), parsed.port()};
            }
        } else {
            continue;
        }
        result.m_rules.push_back(rule);
    }
    return result;
}

std::optional<HostRules::Target> HostRules::lookUp(const QUrl& url) const {
    // As the engine does: exclusions first, then the first mapping whose
    // pattern matches the host or host:port.
    const QString host = url.host();
    const QString hostAndPort = host + ':' + QString::number(url.port(url.scheme() == "https" ? 443 : 80));
    for (const Rule& rule : m_rules)
        if (rule.exclude && matches(rule.pattern, host))
            return std::nullopt;
    for (const Rule& rule : m_rules)
        if (!rule.exclude && (matches(rule.pattern, host) || matches(rule.pattern, hostAndPort)))
            return rule.target;
    return std::nullopt;
}

bool HostRules::leadsTo(const QUrl& url) const {
    return std::any_of(m_rules.begin(), m_rules.end(), [&](const Rule& rule) {
        return !rule.exclude && !rule.target.host.isEmpty() &&
               QString::compare(rule.target.host, url.host(), Qt::CaseInsensitive) == 0 &&
               (rule.target.port < 0 || rule.target.port == url.port(url.scheme() == "https" ? 443 : 80));
    });
}

} // namespace brovix::platform::web
