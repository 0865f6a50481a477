# The layout workloads' loop: each iteration changes the width of `top` and sorts every container in
# `containers` again, parents before children, as the queued sorts would later in the frame (run now so they
# are timed). The iterations run back to back inside one frame, after the same number of untimed ones, as our
# benchmark loop runs them; the sorts they queue run once, after the timing, at the frame's end.
# Prints one line per iteration: "iter <microseconds>".
extends SceneTree

const ITERATIONS := 300
const WARMUP := 20

var top: Control
var containers := []
var width := 1280.0
var frame := 0

func _relayout() -> int:
	width = 1000.0 if width == 1280.0 else 1280.0
	var t0 := OS.get_ticks_usec()
	top.rect_size = Vector2(width, 0)
	for c in containers:
		c._sort_children()
	return OS.get_ticks_usec() - t0

func _idle(_delta):
	frame += 1
	if frame <= 3:
		return false
	for i in range(WARMUP):
		_relayout()
	var times := []
	for i in range(ITERATIONS):
		times.append(_relayout())
	for t in times:
		print("iter %d" % t)
	quit()
	return false
