// What the controller lends the screens' models. A model takes the few parts it uses as
// constructor arguments, never the controller, and tells what happened by signals that its
// screen's registration connects (app/screens/).
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "core/net/http_transport.h"
#include "core/store/local_store.h"

namespace quendrix {

class Jobs;
class Language;
class Preferences;
class ReceiptPrinter;

// The website and the linked server, for models whose requests run as jobs.
struct SiteAccess {
    std::shared_ptr<HttpTransport> transport;
    QString storePath;   // a job opens its own connection here
    QString websiteUrl;  // the service's website
    std::function<bool()> online;
    // The address the device's requests go to; a job captures it on the UI thread.
    std::function<std::string()> apiBase;
    std::function<QString()> server;  // the linked server ("" when none)
};

// Runs the controller's sync (one at a time) for a model that must start one.
struct SyncTrigger {
    std::function<bool()> running;
    std::function<void()> runVisible;
};

struct ScreenServices {
    LocalStore& store;  // the UI thread's connection
    Language& language;
    Jobs& jobs;
    Preferences& preferences;
    ReceiptPrinter& receipt;
    SiteAccess site;
    SyncTrigger sync;
    QString platform;  // "windows" in the desktop host, "web" otherwise
};

}  // namespace quendrix
