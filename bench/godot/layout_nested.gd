# The GUI benchmark's window (bench/gui/GuiBench.cpp): a VBoxContainer of 10 PanelContainers, each a
# VBoxContainer of 10 HBoxContainer rows of a Label and 8 expanding Buttons, 1 021 controls. Each iteration
# changes the width and sorts every container again, parents before children, as the queued sorts would.
# Prints one line per iteration: "iter <microseconds>".
extends SceneTree

const ITERATIONS := 300
const WARMUP := 20

var window: VBoxContainer
var containers := []
var width := 1280.0
var frame := 0
var count := 0

func _add(parent: Node, child: Control) -> Control:
	parent.add_child(child)
	count += 1
	if child is Container:
		containers.append(child)
	return child

func _init():
	window = VBoxContainer.new()
	count = 1
	containers.append(window)
	for p in range(10):
		var panel = _add(window, PanelContainer.new())
		var rows = _add(panel, VBoxContainer.new())
		for r in range(10):
			var row = _add(rows, HBoxContainer.new())
			var label := Label.new()
			label.text = "Fila %d" % r
			_add(row, label)
			for b in range(8):
				var button := Button.new()
				button.text = "B%d" % b
				button.size_flags_horizontal = Control.SIZE_EXPAND_FILL
				_add(row, button)
	root.add_child(window)
	window.rect_size = Vector2(width, 0)
	print("controls %d" % count)

func _idle(_delta):
	frame += 1
	if frame <= 3:
		return false
	width = 1000.0 if width == 1280.0 else 1280.0
	var t0 := OS.get_ticks_usec()
	window.rect_size = Vector2(width, 0)
	# Tree order: each container is placed by its parent before it places its own children.
	for c in containers:
		c._sort_children()
	var t1 := OS.get_ticks_usec()
	if frame > 3 + WARMUP:
		print("iter %d" % (t1 - t0))
	if frame >= 3 + WARMUP + ITERATIONS:
		quit()
	return false
