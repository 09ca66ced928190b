// A small shop for the dose builder's tests: spirits, mixers of both sizes, and products it must not offer.
import { product } from "../../../../domain/derived/testing/records";
import type { Product } from "../../../../domain/records";

export const vodka = product({ id: "vodka", brand: "Smirnoff", name: "Vodka 1L", categoryId: "vodka", qty: 2, cost: 40, price: 60 });
export const whisky = product({ id: "whisky", brand: "Jack Daniel's", name: "Whisky", categoryId: "whisky", volumeMl: 1000, qty: 1 / 3, cost: 120, price: 180 });
export const redBull = product({ id: "redbull", brand: "Red Bull", name: "Energético 473ml", categoryId: "bebidas", qty: 0, cost: 7, price: 12 });
export const baly = product({ id: "baly", brand: "Baly", name: "Energético 2 l", categoryId: "energeticos", qty: 0.5, cost: 10, price: 18 });
export const monster = product({ id: "monster", brand: "Monster", name: "Lata", categoryId: "energeticos", volumeMl: 473, qty: 6, cost: 6, price: 11 });
export const guarana = product({ id: "guarana", brand: "Antarctica", name: "Guaraná 2L", categoryId: "refrigerantes", qty: 3, cost: 8, price: 12 });
/** A stored 700 ml wins over the name's 1L. */
export const gin = product({ id: "gin", brand: "Tanqueray", name: "Gin 1L", categoryId: "gin", volumeMl: 700, qty: 1, cost: 70, price: 120 });
/** No volume anywhere: never offered. */
export const cachaca = product({ id: "cachaca", brand: "Pitú", name: "Cachaça", categoryId: "cachaca", qty: 10, cost: 9, price: 15 });
export const peanuts = product({ id: "peanuts", brand: "Dori", name: "Amendoim", categoryId: "petiscos", qty: 10, cost: 2, price: 5 });

export const doseShop: Product[] = [peanuts, cachaca, guarana, vodka, redBull, whisky, baly, monster, gin];
