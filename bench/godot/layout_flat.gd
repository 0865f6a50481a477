# A VBoxContainer of 1 000 labels: each iteration changes the width and lays the box out again.
extends "res://relayout.gd"

func _init():
	var box := VBoxContainer.new()
	for i in range(1000):
		var label := Label.new()
		label.text = "Fila %d" % i
		box.add_child(label)
	root.add_child(box)
	box.rect_size = Vector2(width, 0)
	top = box
	containers = [box]
