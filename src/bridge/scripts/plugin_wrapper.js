(function () { __SLOT_PLUGIN_SCRIPT__ })();
