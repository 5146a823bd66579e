package com.kelvora.crypto.signature.timestamp;

import com.kelvora.crypto.signature.timestamp.data.TimestampResponder;
import com.kelvora.crypto.utils.EngineSettings;
import java.util.List;

/**
 * A named time-stamp service: its responders come from the engine's settings
 * ("timestamp." + the name with blanks as '_'), each a list of addresses tried in order.
 */
public class TimestampService {
    private final String organisation;
    private final String name;
    private final TimestampResponder[] responders;

    public TimestampService(String organisation, String name, EngineSettings settings) {
        this.organisation = organisation;
        this.name = name == null || name.trim().isEmpty() ? EngineSettings.DEFAULT_TIMESTAMP_SERVICE : name.trim();
        List<List<String>> configured = settings.timestampResponders(this.name);
        if (configured == null || configured.isEmpty()) {
            throw new IllegalArgumentException("no time-stamp service \"" + this.name + "\" in "
                    + EngineSettings.settingsFile(settings.home()) + " (key " + EngineSettings.timestampKey(this.name) + ")");
        }
        responders = new TimestampResponder[configured.size()];
        for (int i = 0; i < responders.length; i++) {
            responders[i] = new TimestampResponder(this.name + " " + (i + 1), configured.get(i), settings);
        }
    }

    public String getOrganisation() {
        return organisation;
    }

    public String getName() {
        return name;
    }

    public TimestampResponder[] getResponders() {
        return responders.clone();
    }
}
