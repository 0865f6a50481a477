# A VBoxContainer of 1 000 labels: each iteration changes the width and lays the box out again.
# Prints one line per iteration: "iter <microseconds>".
extends SceneTree

const ITERATIONS := 300
const WARMUP := 20

var box: VBoxContainer
var width := 1280.0
var frame := 0

func _init():
	box = VBoxContainer.new()
	for i in range(1000):
		var label := Label.new()
		label.text = "Fila %d" % i
		box.add_child(label)
	root.add_child(box)
	box.rect_size = Vector2(width, 0)

func _idle(_delta):
	frame += 1
	if frame <= 3:
		return false
	width = 1000.0 if width == 1280.0 else 1280.0
	var t0 := OS.get_ticks_usec()
	box.rect_size = Vector2(width, 0)
	# The sort Godot would run later this frame, run now so it is timed.
	box._sort_children()
	var t1 := OS.get_ticks_usec()
	if frame > 3 + WARMUP:
		print("iter %d" % (t1 - t0))
	if frame >= 3 + WARMUP + ITERATIONS:
		quit()
	return false
