-- Run by ardour7-lua (run_ardour_test.sh sets the environment); a failed assert exits with 1.
local dir = os.getenv ("ORVEL_ARDOUR_SESSION_DIR")
local name = os.getenv ("ORVEL_ARDOUR_PLUGIN")
local type_name = os.getenv ("ORVEL_ARDOUR_TYPE")
local expected_id = os.getenv ("ORVEL_ARDOUR_ID") or ""
local expect_sound = os.getenv ("ORVEL_EXPECT_SOUND") == "1"
local plugin_type = (type_name == "LXVST") and ARDOUR.PluginType.LXVST or ARDOUR.PluginType.VST3

local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
assert (backend, "dummy backend not available (hide-dummy-backend must be 0)")
backend:set_device_name ("Silence")
backend:set_sample_rate (48000)
assert (AudioEngine:start (false) == 0, "engine did not start")
assert (create_session (dir .. "/sess", "test", 48000), "no session")

local synth = nil
for p in ARDOUR.LuaAPI.list_plugins ():iter () do
    if p.type == plugin_type and p.name == name then
        assert (not synth, "more than one " .. type_name .. " plug-in named " .. name)
        synth = p
    end
end
assert (synth, name .. " not in Ardour's " .. type_name .. " cache (the scan must run first)")
print (string.format ("found %s %s by %s, id %s", type_name, synth.name, synth.creator, synth.unique_id))
assert (synth:is_instrument (), "not flagged as an instrument")
assert (expected_id == "" or synth.unique_id == expected_id,
        "id is " .. synth.unique_id .. ", expected " .. expected_id)
assert (synth.n_inputs:n_audio () == 0, "audio inputs: " .. synth.n_inputs:n_audio ())
assert (synth.n_outputs:n_audio () == 2, "audio outputs: " .. synth.n_outputs:n_audio ())
assert (synth.n_inputs:n_midi () == 1, "MIDI inputs: " .. synth.n_inputs:n_midi ())

local function track_with_synth (tname)
    local t = Session:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1),
                                      ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2), true, synth, nil, nil, 1,
                                      tname, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal,
                                      false, false):front ()
    assert (t, "no track for " .. tname)
    t:peak_meter ():set_meter_type (ARDOUR.MeterType.MeterPeak)
    return t
end
local played, silent = track_with_synth ("played"), track_with_synth ("silent")
local gen = ARDOUR.LuaAPI.new_luaproc (Session, "Orvel Test Note")
assert (not gen:isnil (), "note generator script not found")
played:add_processor_by_index (gen, 0, nil, true)
ARDOUR.LuaAPI.usleep (1500000)

-- Channel 0 of a MIDI track's meter is the MIDI meter; 1 and 2 are the audio outputs.
local function peak (track)
    local meter = track:peak_meter ()
    local a = meter:meter_level (1, ARDOUR.MeterType.MeterPeak)
    local b = meter:meter_level (2, ARDOUR.MeterType.MeterPeak)
    return math.max (a, b), (a == a and b == b)
end
local p1, p1_ok = peak (played)
local s1, s1_ok = peak (silent)
print (string.format ("peak with note %.1f dBFS, without note %.1f dBFS", p1, s1))
close_session ()

assert (p1_ok and s1_ok, "meter reading is not a number")
assert (p1 < 0, "output with a note clips")
assert (s1 < 0, "output without a note clips")
if expect_sound then
    assert (p1 > -40, "no sound from the played note")
    assert (s1 < -90, "sound from the track without a note")
end
print ("passed")
