/*
 * Judges addresses for the advertisement page by their text alone, with no name lookup.
 * WebPageMayReach admits web addresses outside the local networks, plus the page's own origin.
 * JudgeWebNavigation applies that test first, so a frame or redirect to a forbidden address is
 * refused before the question of where to show it comes up.
 */
#include "companions/web_policy.h"

#include <QHostAddress>

namespace tavlero {
namespace {

bool IsWebScheme(const QUrl& url) {
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

// A host of this machine or of the local network, as far as its text tells.
bool LocalHost(const QString& host) {
    const QString name = host.toLower();
    if (name == QLatin1String("localhost") || name.endsWith(QLatin1String(".localhost"))) {
        return true;
    }
    QHostAddress address;
    if (!address.setAddress(name)) {
        return false; // a name
    }
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped); // also an IPv6 form of an IPv4 address
    // The IPv4 networks below do not match an IPv6 address, so the mapped form is turned back into
    // plain IPv4 first.
    if (mapped) {
        address = QHostAddress(v4);
    }
    static const std::pair<QHostAddress, int> kLocalNets[] = {
        {QHostAddress(QStringLiteral("0.0.0.0")), 8},      {QHostAddress(QStringLiteral("10.0.0.0")), 8},
        {QHostAddress(QStringLiteral("100.64.0.0")), 10},  {QHostAddress(QStringLiteral("172.16.0.0")), 12},
        {QHostAddress(QStringLiteral("192.168.0.0")), 16},
    };
    for (const auto& net : kLocalNets) {
        if (address.isInSubnet(net)) {
            return true;
        }
    }
    return address.isLoopback() || address.isLinkLocal() || address.isSiteLocal() ||
           address.isUniqueLocalUnicast() || address.isMulticast() || address.isBroadcast() ||
           address == QHostAddress(QHostAddress::AnyIPv6);
}

// A missing port counts as the scheme's usual one, so http without a port equals http on 80 but
// not on 8080.
bool SameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
               b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

} // namespace

bool WebPageMayReach(const QUrl& page, const QUrl& target) {
    if (!target.isValid() || !IsWebScheme(target) || target.host().isEmpty()) {
        return false;
    }
    return !LocalHost(target.host()) || SameOrigin(page, target);
}

WebNavigation JudgeWebNavigation(const QUrl& page, const WebNavigationRequest& request) {
    if (!WebPageMayReach(page, request.target)) {
        return WebNavigation::kRefuse;
    }
    // Fragments are left out of the comparison, so a jump within the page stays in the panel.
    if (!request.mainFrame || request.redirect ||
        request.target.adjusted(QUrl::RemoveFragment) == page.adjusted(QUrl::RemoveFragment)) {
        return WebNavigation::kShowHere;
    }
    return request.linkClicked ? WebNavigation::kOpenOutside : WebNavigation::kRefuse;
}

} // namespace tavlero
