// SPDX-License-Identifier: MIT
#pragma once

#include "update/UpdateCheck.h"
#include "update/UpdateManifest.h"
#include "util/Config.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class UpdateDownload;
class WindowPort;

// The program an update replaces: its file, the process the replacement waits for, and how the
// program ends once a replacement with restart waits for it. Tests put a stand-in here.
struct RunningProgram
{
    QString filePath;
    qint64 processId = 0;
    std::function<void()> end;

    // This program: its own file and process; it ends by leaving its event loop, so that the
    // window saves the state as at any other end.
    static RunningProgram current();
};

// This run's one self-update: the check against the vendor site's manifest, the download of the
// release file, its verified copy in bak/ beside the program, and the replacement of the
// program file. Lives on the UI thread; its signals come there.
class SelfUpdate : public QObject
{
    Q_OBJECT

public:
    SelfUpdate(const Config &config, WindowPort &window, QObject *parent = nullptr);
    ~SelfUpdate() override;

    // The vendor site's manifest; nothing when it cannot be fetched or read. Blocks for the
    // fetch: any thread.
    static std::optional<UpdateManifest> fetchManifest(const Config &config);

    // What a check with this manifest shows, given where this run's download stands.
    UpdatePrompt prompt(const std::optional<UpdateManifest> &manifest, bool reportUpToDate) const;
    // Starts downloading the manifest's release file; false when a download has already started
    // or completed in this run (nothing is started then).
    bool startDownload(const UpdateManifest &manifest);
    UpdateStage stage() const { return m_stage; }

    // The verified file's place: bak/ beside the program file, under the program's name.
    QString downloadedPath() const;
    // Starts the replacement of the program file by the saved download; it waits for the
    // program to end. Returns the message to show when it cannot be started (a later check may
    // then offer the update again), empty otherwise.
    QString install(bool restart);

    const RunningProgram &program() const { return m_program; }
    void setProgram(RunningProgram program) { m_program = std::move(program); }

    // Shutdown: a running download is asked to stop and awaited; it reports nothing.
    void stop();

signals:
    // The download failed (or delivered a file that is not the announced, signed one).
    void downloadFailed();
    // The verified file is saved in bak/ and waits to be installed.
    void downloadReady();
    // The verified file could not be saved; message says where.
    void saveFailed(const QString &message);

private:
    void downloadFinished();

    const Config m_config;
    WindowPort &m_window;
    RunningProgram m_program = RunningProgram::current();
    UpdateStage m_stage = UpdateStage::Idle;
    std::unique_ptr<UpdateDownload> m_download;
};
