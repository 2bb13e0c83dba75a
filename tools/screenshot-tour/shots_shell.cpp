// Shots of the shell and the setup screen. The setup steps are reached for real, by
// signing in to velmora-site with its demo accounts.
#include <QTcpServer>

#include "app/controller/app_controller.h"
#include "app/screens/setup/setup_model.h"
#include "core/store/record_id.h"
#include "core/sync/outbox.h"
#include "support/fake_site.h"
#include "support/site_process.h"
#include "tools/screenshot-tour/tour.h"

using quendrix::testing::FakeSite;
using quendrix::testing::SiteProcess;
using quendrix::tour::TourContext;

namespace {

SiteProcess& site() {
    static SiteProcess s;
    static bool started = s.start();
    if (!started) qWarning("velmora-site did not start: the setup shots show only the form");
    return s;
}

// A website that takes the connection and never answers: pairing stays under way.
QTcpServer& silentSite() {
    static QTcpServer server;
    if (!server.isListening()) server.listen(QHostAddress::LocalHost);
    return server;
}

}  // namespace

QUENDRIX_TOUR_SHOT("loading", [](TourContext& t) { t.create(); });

QUENDRIX_TOUR_SHOT("loading-connecting", [](TourContext& t) {
    t.config.websiteUrl = QStringLiteral("http://127.0.0.1:%1").arg(silentSite().serverPort());
    t.config.startAddress = QStringLiteral("quendrix://localhost/?pair=ABCD-1234");
    t.create();
    t.app().start();
    t.waitFor([&] { return t.app().setup()->linking(); }, 3000);
    t.skipIdleWait = true;
    // Closing the socket ends the request (no connection), so the till can be torn down.
    t.afterShot = [] { silentSite().close(); };
});

QUENDRIX_TOUR_SHOT("setup-login", [](TourContext& t) { t.start(); });

QUENDRIX_TOUR_SHOT("setup-twostep", [](TourContext& t) {
    t.config.websiteUrl = site().url();
    t.start();
    auto* setup = t.app().setup();
    setup->setLogin(site().ownerLogin());
    setup->setPassword(site().ownerPassword());
    setup->signIn();
});

QUENDRIX_TOUR_SHOT("setup-choose", [](TourContext& t) {
    t.config.websiteUrl = site().url();
    t.start();
    auto* setup = t.app().setup();
    setup->setLogin(site().ownerLogin());
    setup->setPassword(site().ownerPassword());
    setup->signIn();
    t.waitIdle();
    setup->setTwoFactorCode(site().twoFactorCode());
    setup->signIn();
});

QUENDRIX_TOUR_SHOT("home", [](TourContext& t) {
    t.seedLinked();
    t.start();
});

// The header at its fullest: a long business name, the pending pill, every tab.
QUENDRIX_TOUR_SHOT("header-full", [](TourContext& t) {
    t.seedLinked(QStringLiteral("http://127.0.0.1:9"),
                 QStringLiteral("المدینہ کریانہ اینڈ جنرل اسٹور، گلبرگ"));
    quendrix::LocalStore& store = t.store();
    store.transaction({"outbox"}, [&] {
        for (int i = 0; i < 12; ++i) {
            quendrix::MutationSpec draft;
            draft.entity = "customer";
            draft.recordId = quendrix::newRecordId();
            appendMutation(store, makeMutation(draft));
        }
    });
    t.create();
    t.app().handleOffline();
    t.start();
    t.app().navigate(QStringLiteral("pos"));
    t.app().setNote(t.app().tr(QStringLiteral("سنک مکمل")) + QStringLiteral(": 3 ") +
                    t.app().tr(QStringLiteral("بھیجے")));
});

// The header's three states: the website answered the last request; the network is there
// but the website was not reached; no network.
QUENDRIX_TOUR_SHOT("header-online", [](TourContext& t) {
    static FakeSite answering;
    answering.reply(
        {200,
         quendrix::Json{{"changes", quendrix::Json::array()}, {"cursor", 0}, {"has_more", false}}});
    t.seedLinked(answering.url());
    t.start();
});

QUENDRIX_TOUR_SHOT("header-unreached", [](TourContext& t) {
    t.seedLinked(QStringLiteral("http://127.0.0.1:9"));  // nothing listens there
    t.start();
});

QUENDRIX_TOUR_SHOT("header-offline", [](TourContext& t) {
    t.seedLinked();
    t.create();
    t.app().handleOffline();
    t.start();
});
