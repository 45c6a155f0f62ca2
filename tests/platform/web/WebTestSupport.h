// A headless engine with the web client trusting a test server of its own.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/core/Core.h"
#include "platform/web/Web.h"
#include "support/TestSupport.h"
#include "support/TlsCollector.h"
#include "support/TlsServer.h"

class WebFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<Engine>();
        std::string why;
        ASSERT_TRUE(MakeTestCertificate(dir.path().string(), certFile, keyFile, why)) << why;
        ASSERT_TRUE(server.Start(certFile, keyFile, why)) << why;
        WebClient::Current().SetCaFile(certFile);
    }
    void TearDown() override {
        engine.reset();
        server.Stop();
    }

    // Frames (with a pause of real time between them, for the transfer thread) until `done`
    // holds; false after `seconds` of real time.
    template <typename Pred>
    bool PumpUntil(Pred done, double seconds = 10.0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            engine->Tick(1.f / 60.f);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    TempDir dir;
    std::string certFile, keyFile;
    TlsServer server;
    std::unique_ptr<Engine> engine;
};
