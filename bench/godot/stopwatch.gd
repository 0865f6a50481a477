# Placed first and last among the root's children: the first records when the process walk reaches it,
# the last prints how long the walk took since then.
extends Node

const WARMUP := 20

var last := false
var peer: Node
var frames := 0

func _process(_delta):
	if not last:
		set_meta("t0", OS.get_ticks_usec())
	else:
		var t1 := OS.get_ticks_usec()
		frames += 1
		if frames > WARMUP:
			print("iter %d" % (t1 - peer.get_meta("t0")))
