// The AppsFlyer client as the game calls it: set-up and start, the customer user id,
// in-app events with text values, and the cross-promotion impression and click.
//
// The desktop stand-in keeps every call in the analytics event store and sends it to the
// collector one event a request, as the phone SDK sends in-app events; it flags names the
// real service would refuse. It answers at once: the conversion data of an organic install
// when started with a receiver, and a generated store link for a cross-promotion click.
#pragma once

#include <string>

#include "platform/core/Engine.h"
#include "platform/sdk/AnalyticsRecord.h"

// Receives the attribution of the install.
class IAppsFlyerConversionData {
public:
    virtual ~IAppsFlyerConversionData() = default;
    // The conversion data as JSON text.
    virtual void onConversionDataSuccess(const std::string& conversionData) = 0;
    virtual void onConversionDataFail(const std::string& error) = 0;
};

// Receives the store link AppsFlyer generated for a cross-promotion click.
class IAppsFlyerUserInvite {
public:
    virtual ~IAppsFlyerUserInvite() = default;
    virtual void onOpenStoreLinkGenerated(const std::string& storeLink) = 0;
};

class IAppsFlyer {
public:
    virtual ~IAppsFlyer() = default;
    virtual void SetIsDebug(bool isDebug) = 0;
    // `receiver` (may be null) hears the conversion data once the client has started.
    virtual void InitSdk(const std::string& devKey, const std::string& appId,
                         IAppsFlyerConversionData* receiver) = 0;
    virtual void SetCustomerUserId(const std::string& id) = 0;
    virtual void StartSdk() = 0;
    virtual void SendEvent(const std::string& eventName, const EventParams& eventValues) = 0;
    virtual void RecordCrossPromoteImpression(const std::string& appId, const std::string& campaign,
                                              const EventParams& parameters) = 0;
    // `receiver` (may be null) hears the generated store link.
    virtual void AttributeAndOpenStore(const std::string& appId, const std::string& campaign,
                                       const EventParams& parameters, IAppsFlyerUserInvite* receiver) = 0;
};

// The client registered for the running engine (CurrentServices().Register<IAppsFlyer>),
// else the engine's desktop stand-in.
class AppsFlyer {
public:
    static IAppsFlyer& Current();
};

class DesktopAppsFlyer final : public EngineSystem, public IAppsFlyer {
public:
    void SetIsDebug(bool isDebug) override { debug_ = isDebug; }
    void InitSdk(const std::string& devKey, const std::string& appId,
                 IAppsFlyerConversionData* receiver) override;
    void SetCustomerUserId(const std::string& id) override { customerUserId_ = id; }
    void StartSdk() override;
    void SendEvent(const std::string& eventName, const EventParams& eventValues) override;
    void RecordCrossPromoteImpression(const std::string& appId, const std::string& campaign,
                                      const EventParams& parameters) override;
    void AttributeAndOpenStore(const std::string& appId, const std::string& campaign,
                               const EventParams& parameters, IAppsFlyerUserInvite* receiver) override;

    bool started() const { return started_; }
    bool isDebug() const { return debug_; }
    const std::string& appId() const { return appId_; }
    const std::string& customerUserId() const { return customerUserId_; }

private:
    void Keep(AnalyticsRecord record);

    bool debug_ = false;
    bool initialised_ = false;
    bool started_ = false;
    bool hasKey_ = false;
    std::string appId_;
    std::string customerUserId_;
    IAppsFlyerConversionData* receiver_ = nullptr;
};
