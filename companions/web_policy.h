#pragma once
// What the advertisement page may reach and where its navigations go. The panel shows the one page the
// lobby names; what the page links to opens in the user's browser. Neither the page nor a link may
// reach a file, another scheme or a machine of the local network: the page comes from outside and must
// not make the table probe or command the user's loopback services, router or neighbours. The page's
// own host is the exception, since the lobby chose it (a lobby of a local service serves from there).
// A name is judged as written: one that a resolver maps to a local address is not caught here.

#include <QUrl>

namespace tavlero {

// http or https, with a host that is not loopback, private, link-local or otherwise local, unless it
// is the page's own scheme, host and port.
bool WebPageMayReach(const QUrl& page, const QUrl& target);

enum class WebNavigation {
    kShowHere,    // the page itself (its first load, a reload, a redirect of it) or one of its frames
    kOpenOutside, // a link the user clicked: the user's browser opens it
    kRefuse,      // anything else: a script moving the panel away, a form, a forbidden address
};

struct WebNavigationRequest {
    QUrl target;
    bool linkClicked = false; // the user clicked a link (or a target=_blank link asked for a window)
    bool redirect = false;    // the server redirected the document being loaded
    bool mainFrame = true;
};

WebNavigation JudgeWebNavigation(const QUrl& page, const WebNavigationRequest& request);

} // namespace tavlero
