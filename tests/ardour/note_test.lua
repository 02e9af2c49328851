ardour { ["type"] = "dsp", name = "Orvel Test Note", category = "Utility", license = "GPL-3.0",
         author = "Tarq", description = [[Holds one note (C4, velocity 100) from the first cycle on.]] }

function dsp_ioconfig () return { { midi_in = 1, midi_out = 1, audio_in = 0, audio_out = 0 }, } end

local sent = false
function dsp_run (_, _, n_samples)
    if not sent then
        midiout[1] = { time = 1, data = { 0x90, 60, 100 } }
        sent = true
    end
end
