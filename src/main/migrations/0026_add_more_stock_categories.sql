INSERT OR IGNORE INTO categories (id, name, icon, color) VALUES
  ('fardo_cerveja', 'Fardo de Cerveja', 'Package', '#E0B15A'),
  ('refrigerante_2l', 'Refrigerante 2L', 'CupSoda', '#5FA8A3'),
  ('energetico_2l', 'Energético 2L', 'CupSoda', '#3E7C87'),
  ('long_neck', 'Long Neck', 'Beer', '#D4A24C'),
  ('fardo_agua', 'Fardo de Água', 'Droplet', '#6FA8D9');
