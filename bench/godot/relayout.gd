# The layout workloads' loop: each iteration changes the width of `top` and sorts every container in
# `containers` again, parents before children, as the queued sorts would later in the frame (run now so they
# are timed). Prints one line per iteration: "iter <microseconds>".
extends SceneTree

const ITERATIONS := 300
const WARMUP := 20

var top: Control
var containers := []
var width := 1280.0
var frame := 0

func _idle(_delta):
	frame += 1
	if frame <= 3:
		return false
	width = 1000.0 if width == 1280.0 else 1280.0
	var t0 := OS.get_ticks_usec()
	top.rect_size = Vector2(width, 0)
	for c in containers:
		c._sort_children()
	var t1 := OS.get_ticks_usec()
	if frame > 3 + WARMUP:
		print("iter %d" % (t1 - t0))
	if frame >= 3 + WARMUP + ITERATIONS:
		quit()
	return false
