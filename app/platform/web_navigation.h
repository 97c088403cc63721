#pragma once
// Which pages an in-app web view may show. A page inside the program's own frame looks like the
// program, so a look-alike there could ask for the Token or a password: a view stays on the
// sites it was opened for, and everything else is either handed to the default browser or not
// shown at all.

#include <QList>
#include <QString>
#include <QUrl>

namespace webnav {

enum class Verdict {
    Load,        // show it in the view
    OpenOutside, // not here: the default browser opens it
    Refuse,      // nowhere: plain http off the sites, an unknown scheme
};

class Policy {
public:
    // Allows nothing until sites are given.
    Policy() = default;
    // The sites of these addresses. An https address allows https on its host and the host's
    // subdomains, a leading "www." standing for the whole domain. An address that is plain http,
    // an IP address or a single-label host (a local stand-in) allows exactly its own scheme,
    // host and port, so a configured http sandbox works while http elsewhere stays refused.
    [[nodiscard]] static Policy forSites(const QList<QUrl> &addresses);

    [[nodiscard]] bool isEmpty() const { return _sites.isEmpty(); }
    // A page that replaces the whole view: a link, a redirect, a script, a new window.
    [[nodiscard]] Verdict forMainFrame(const QUrl &url) const;
    // A frame inside a page the view shows: https frames of any host are part of that page;
    // plain http off the sites and unknown schemes are refused. Never opens anything outside.
    [[nodiscard]] Verdict forSubFrame(const QUrl &url) const;

private:
    struct Site {
        QString scheme;
        QString host; // ASCII form
        int port = -1;
        bool withSubdomains = false;
    };
    [[nodiscard]] bool onSite(const QUrl &url) const;

    QList<Site> _sites;
};

// The host of `url` as the view's chrome shows it: in its ASCII form, so that a look-alike name
// in another script reads as what it is, with the port when the address gives one.
[[nodiscard]] QString displayHost(const QUrl &url);

} // namespace webnav
