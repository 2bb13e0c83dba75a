// The fixture of the tests that install under Wine: the installers of 1.3.1 and 1.3.2 built
// once over staged folders, a machine where the till was never installed at the start of each
// test, and the places the installer writes to. Use from the test's thread.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "packaging_support.h"

namespace quendrix::testing {

class InstallerFixture : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!missingInstallerTool().empty()) return;
        const fs::path recipe = PACKAGING_MAKE_INSTALLER;
        const fs::path inputs[] = {recipe, recipe.parent_path() / "quendrix.nsi",
                                   windowsProgram("stage_app")};
        for (const char* version : {"1.3.1", "1.3.2"}) {
            // Each test runs in a process of its own: build again only what changed.
            bool fresh = fs::exists(installer(version));
            for (const auto& input : inputs) {
                fresh =
                    fresh && fs::last_write_time(input) < fs::last_write_time(installer(version));
            }
            if (fresh) continue;
            const fs::path stage = workDir() / (std::string("stage-") + version);
            makeStage(stage, version);
            const RunResult made = makeInstaller(stage, version, installer(version));
            ASSERT_EQ(made.exitCode, 0) << made.output;
        }
    }

    static fs::path installer(const std::string& version) {
        return workDir() / ("quendrix-" + version + "-setup.exe");
    }

    void SetUp() override {
        const std::string missing = missingInstallerTool();
        if (!missing.empty()) GTEST_SKIP() << missing;
        m_wine = std::make_unique<Wine>();
        ASSERT_FALSE(m_wine->localAppData().empty()) << "Wine did not name %LOCALAPPDATA%";
        m_installDir = m_wine->localAppData() / "Programs" / "Quendrix";
        m_dataDir = m_wine->localAppData() / "com.quendrix.pos.desktop";
        m_shortcut = m_wine->roamingAppData() / "Microsoft" / "Windows" / "Start Menu" /
                     "Programs" / "Quendrix.lnk";
        // Each test starts from a machine where the till was never installed.
        fs::remove_all(m_installDir);
        fs::remove_all(m_dataDir);
        fs::remove(m_shortcut);
        m_wine->deleteKey(kSchemeKey);
        m_wine->deleteKey(kUninstallKey);
    }

    void installQuietly(const std::string& version) {
        const RunResult r = m_wine->run({Wine::windowsPath(installer(version)), "/S"});
        ASSERT_EQ(r.exitCode, 0) << r.output;
        ASSERT_TRUE(fs::exists(m_installDir / "Quendrix.exe"));
    }

    // As the till hands an installer over: through the shell, with this parameter line.
    int launch(const fs::path& installerFile, const std::string& parameters) {
        return m_wine
            ->run({Wine::windowsPath(windowsProgram("launch_installer")),
                   Wine::windowsPath(installerFile), parameters})
            .exitCode;
    }

    void uninstallQuietly() {
        // By its Windows path, as the uninstall entry names it.
        const RunResult r = m_wine->run({m_wine->driveCPath(m_installDir / "uninstall.exe"), "/S"});
        ASSERT_EQ(r.exitCode, 0) << r.output;
        // The uninstaller runs on from a copy of itself in the temporary folder.
        ASSERT_TRUE(waitFor([&] { return !fs::exists(m_installDir); }))
            << "left behind in " << m_installDir;
    }

    std::string exeWindowsPath() const { return m_wine->driveCPath(m_installDir / "Quendrix.exe"); }

    std::unique_ptr<Wine> m_wine;
    fs::path m_installDir;
    fs::path m_dataDir;
    fs::path m_shortcut;
};

}  // namespace quendrix::testing
