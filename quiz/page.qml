// One page of the quiz view: the emulator's page, held to its one address. What the view
// needs to hear goes through `bridge`; the view's settings are the walls of the page.
import QtQuick
import QtWebEngine

WebEngineView {
    id: page
    required property QtObject bridge
    required property url home

    anchors.fill: parent

    settings.javascriptCanOpenWindows: false
    settings.javascriptCanAccessClipboard: false
    settings.javascriptCanPaste: false
    settings.localStorageEnabled: false
    settings.localContentCanAccessRemoteUrls: false
    settings.localContentCanAccessFileUrls: false
    settings.hyperlinkAuditingEnabled: false
    settings.errorPageEnabled: false
    settings.pluginsEnabled: false
    settings.fullScreenSupportEnabled: false
    settings.screenCaptureEnabled: false
    settings.pdfViewerEnabled: false
    settings.navigateOnDropEnabled: false
    settings.dnsPrefetchEnabled: false
    settings.webRTCPublicInterfacesOnly: true
    settings.showScrollBars: false
    settings.playbackRequiresUserGesture: false
    settings.unknownUrlSchemePolicy: WebEngineSettings.DisallowUnknownUrlSchemes

    // No links followed, no windows, no dialogs, no menus, no devices.
    onNavigationRequested: (request) => {
        if (!request.isMainFrame || request.url !== home)
            request.action = WebEngineNavigationRequest.IgnoreRequest;
    }
    onJavaScriptDialogRequested: (request) => { request.accepted = true; request.dialogReject(); }
    onFileDialogRequested: (request) => { request.accepted = true; request.dialogReject(); }
    onColorDialogRequested: (request) => { request.accepted = true; request.dialogReject(); }
    onAuthenticationDialogRequested: (request) => { request.accepted = true; request.dialogReject(); }
    onContextMenuRequested: (request) => { request.accepted = true; }
    onFeaturePermissionRequested: (origin, feature) => grantFeaturePermission(origin, feature, false)

    onTitleChanged: bridge.titled(title)
    onLoadingChanged: (info) => {
        if (info.status === WebEngineView.LoadSucceededStatus)
            bridge.loaded(true);
        else if (info.status === WebEngineView.LoadFailedStatus)
            bridge.loaded(false);
    }
    onRenderProcessTerminated: bridge.ended()
    onJavaScriptConsoleMessage: (level, message, line, source) =>
        bridge.said(source + ":" + line + " " + message)

    function run(script, world, token) {
        runJavaScript(script, world, (result) => bridge.answered(token, result));
    }
}
